// The texts of the message boxes that the export shows. The host knows an
// export's failure by them, so they live here once.
#pragma once

inline constexpr char kEmptyModelText[] = "The model is empty!  Nothing exported!";
inline constexpr char kTextureErrorCaption[] = "Texture Error";
inline constexpr char kMissingTextureText[] =
    "Process aborted: Texture file was not found. Check\n"
    "that the texture exists in .TIM format and that the\n"
    "file has the same name as in the material properties panel.";
inline constexpr char kTooManyTexturesText[] = "Process aborted: The model uses more than 8 different textures.";
