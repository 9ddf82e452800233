// Everything of the generator framework at once, for a generator's main file.
//
//   color.h        6-bit colours, HSV           palette.h     palettes, ramps, .pal bytes
//   ramp.h         index ranges, ease, dither    image.h       indexed images, blits
//   files.h        .pal / .map / raw writers     png.h         PNG previews
//   geometry.h     points, rectangles            paint.h       flat or shaded paint
//   shapes.h       spans, fills, lines           shade.h       gradients, spheres
//   mask.h         coverage masks                blend.h       anti-aliasing onto a palette
//   bevel.h        bevelled shapes               noise.h       PRNG, noise, plasma
//   font.h         FreeType text runs            text.h        outlined, shadowed text
//   bitmap_font.h  fixed-cell fonts from a TTF   generator.h   the command line
#pragma once

#include "lib/bevel.h"
#include "lib/bitmap_font.h"
#include "lib/blend.h"
#include "lib/color.h"
#include "lib/files.h"
#include "lib/font.h"
#include "lib/generator.h"
#include "lib/geometry.h"
#include "lib/image.h"
#include "lib/mask.h"
#include "lib/noise.h"
#include "lib/paint.h"
#include "lib/palette.h"
#include "lib/png.h"
#include "lib/ramp.h"
#include "lib/shade.h"
#include "lib/shapes.h"
#include "lib/text.h"
