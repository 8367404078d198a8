// The model as the export and info take it: read from its file, changed by
// the passes before the export, and built into the host's model library.
#pragma once

#include "models/Model.h"
#include "models/ModelSource.h"
#include "platform/modellib/HostModel.h"
#include "prepare/PreparedModel.h"
#include "prepare/Settings.h"

#include <optional>
#include <string>
#include <vector>

namespace host {

// Reads the model file at path and runs the passes on it. Reports the
// findings: the error alone when the model is refused, else every warning.
// False when refused. filesRead: the files beside it that the model names.
// vertexColours: whether the model's vertex colours are read.
bool ReadPreparedModel(const std::string& path, const prepare::Settings& settings, models::Model& model,
                       std::vector<std::string>& filesRead,
                       models::VertexColours vertexColours = models::VertexColours::Ignored);

// Runs the passes on the model's textures (prepare::RunTexturePasses) and
// reports their findings: every warning, then the error that stopped them.
// False when one did: the export cannot go on.
bool PrepareTextures(prepare::PreparedModel& prepared, const prepare::Settings& settings);

// "texture repeats: 3 polygons cut into 14 pieces", for -v and info.
std::string DescribeRepeatSplits(const prepare::RepeatSplits& splits);

// Builds the host's model from the model, which it takes apart; nothing when
// the model library refuses it (reported).
std::optional<ModelPointer> BuildHostModel(models::Model&& model);

}  // namespace host
