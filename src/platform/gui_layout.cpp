// The layout rule shared by the Qt and the headless backend: a gadget's
// rectangle at a window size beyond the designed one.
#include "platform/gui.h"

namespace gui {

Rect GrownRect(const Rect& designed, const Growth& growth, int extraWidth, int extraHeight) {
  const int dw = extraWidth > 0 ? extraWidth : 0;
  const int dh = extraHeight > 0 ? extraHeight : 0;
  Rect r = designed;
  r.x += dw * growth.moveX / 100;
  r.y += dh * growth.moveY / 100;
  r.w += dw * growth.growWidth / 100;
  r.h += dh * growth.growHeight / 100;
  return r;
}

}  // namespace gui
