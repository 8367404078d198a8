/* manifest.h: where kestrix build placed the TIM images of kestrix.toml
 * in video memory, and the TMD files it made, for the game's loader.
 * The build writes it again: do not edit it. */
#ifndef KESTRIX_MANIFEST_H
#define KESTRIX_MANIFEST_H

/* deck.tim: 64 x 32 pixels, 4-bit, from deck.png */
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

/* sail.tim: 32 x 32 pixels, 8-bit, from sail.png */
#define TIM_SAIL_FILE "sail.tim"
#define TIM_SAIL_X 336
#define TIM_SAIL_Y 0
#define TIM_SAIL_WIDTH 32
#define TIM_SAIL_HEIGHT 32
#define TIM_SAIL_BPP 8
#define TIM_SAIL_TPAGE 0x0085
#define TIM_SAIL_CLUTX 336
#define TIM_SAIL_CLUTY 511
#define TIM_SAIL_CBA 0x7FD5

#define TMD_A "a.tmd"
#define TMD_B "b.tmd"
#define TMD_C "c.tmd"

#endif
