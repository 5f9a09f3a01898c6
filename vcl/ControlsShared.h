#pragma once
// What vcl/Controls.cpp and vcl/WinControl.cpp share and no other file
// uses: the control holding the mouse capture and the one under the mouse.
#include "vcl/Controls.h"

namespace vcl_detail {
extern TControl* gCaptureControl;  // not owned
extern TControl* gMouseControl;    // not owned

inline bool IsMouseMessage(UINT Msg) { return Msg >= WM_MOUSEFIRST && Msg <= WM_MBUTTONDBLCLK; }
}  // namespace vcl_detail
