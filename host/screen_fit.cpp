/*
 * Lowers the requested scale step by step: without borders, scale 3 (960x720) on a 900x700 area
 * becomes 2 (640x480).
 */
#include "host/screen_fit.h"

namespace host {

int fitting_scale(int requested, int usable_width, int usable_height, int border_width,
                  int border_height) {
    int scale = requested;
    while (scale > 1 && (kWindowUnitWidth * scale + border_width > usable_width ||
                         kWindowUnitHeight * scale + border_height > usable_height)) {
        --scale;
    }
    return scale < 1 ? 1 : scale;
}

}  // namespace host
