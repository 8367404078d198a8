/* game-assets.h: where kestrix build placed the TIM images of kestrix.toml
 * in video memory, and the TMD files it made, for the game's loader.
 * The build writes it again: do not edit it. */
#ifndef KESTRIX_GAME_ASSETS_H
#define KESTRIX_GAME_ASSETS_H

/* deck.tim: 64 x 32 pixels, 4-bit, from textures/deck.png */
#define TIM_DECK_FILE "deck.tim"
#define TIM_DECK_X 320
#define TIM_DECK_Y 0
#define TIM_DECK_WIDTH 64
#define TIM_DECK_HEIGHT 32
#define TIM_DECK_BPP 4
#define TIM_DECK_TPAGE 0x0005
#define TIM_DECK_CLUTX 320
#define TIM_DECK_CLUTY 511
#define TIM_DECK_CBA 0x7FD4

/* Flag_2.tim: 200 x 100 pixels, 8-bit, from art/"flags"\* /flag.png */
#define TIM_FLAG_2_FILE "Flag_2.tim"
#define TIM_FLAG_2_X 512
#define TIM_FLAG_2_Y 256
#define TIM_FLAG_2_WIDTH 200
#define TIM_FLAG_2_HEIGHT 100
#define TIM_FLAG_2_BPP 8
#define TIM_FLAG_2_TPAGE 0x0098
#define TIM_FLAG_2_CLUTX 336
#define TIM_FLAG_2_CLUTY 511
#define TIM_FLAG_2_CBA 0x7FD5

/* sky.tim: 256 x 128 pixels, 16-bit, from sky.tga */
#define TIM_SKY_FILE "sky.tim"
#define TIM_SKY_X 640
#define TIM_SKY_Y 0
#define TIM_SKY_WIDTH 256
#define TIM_SKY_HEIGHT 128
#define TIM_SKY_BPP 16
#define TIM_SKY_TPAGE 0x010A

#define TMD_SHIP "ship.tmd"
#define TMD_FLEET "fleet.tmd"

#endif
