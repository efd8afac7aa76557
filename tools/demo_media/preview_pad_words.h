// What the dress-up preview's control pad says while the pointer is on it ("コントロール_説明"): one line for each
// way of moving the view, Home and End each with what it does (Home the whole of her, End the close view turned
// back to the front).
#pragma once

namespace DemoMedia {

inline constexpr const char* kPreviewPadLines[] = {"ドラッグ：回転", "ホイール：拡大・縮小", "テンキー：移動",
                                                   "Home：全身 End：正面"};

}  // namespace DemoMedia
