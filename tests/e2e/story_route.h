// The input of a whole headless run of the demo story from its first page into the studio scene (timeline in
// docs/formats.md, "Demo story timeline").
#pragma once

#include <sstream>
#include <string>

namespace tavimora_e2e {

// Pages 101 to 106 and the three-way choice (answer 2, as in the story runs), page 112, the key wait, the
// two-way choice by Down and Return, "no save" on the prompt, page 103; the studio opens at about frame 1001.
// Page 120 turns at 1150; the talk command at (200, 168) is clicked at 1210 (the mode opened 1151, input
// from 500 ms on); page 121 at 1250/1290; the bust at (636, 273) at 1350; page 122 at 1400/1440 starts the
// clip (that click does not skip it, nor a Return held from 1440 to 1446 in its place). The clip plays from 1441.
enum class LastTurn { kClick, kReturn };
inline std::string StoryToTheClip(LastTurn last = LastTurn::kClick) {
    std::ostringstream s;
    s << "1 move 400 180\n";
    for (int f = 60; f <= 420; f += 40) s << f << " down left\n" << f + 1 << " up left\n";
    for (int f : {500, 560, 600, 640}) s << f << " down left\n" << f + 1 << " up left\n";
    s << "650 move 1000 300\n720 key down 208\n721 key up 208\n740 key down 28\n743 key up 28\n";
    s << "830 move 569 322\n840 down left\n841 up left\n850 move 1000 300\n";
    for (int f : {900, 1000, 1150}) s << f << " down left\n" << f + 1 << " up left\n";
    s << "1200 move 200 168\n1210 down left\n1211 up left\n";
    for (int f : {1250, 1290}) s << f << " down left\n" << f + 1 << " up left\n";
    s << "1340 move 636 273\n1350 down left\n1351 up left\n1360 move 1000 300\n";
    s << "1400 down left\n1401 up left\n";
    s << (last == LastTurn::kClick ? "1440 down left\n1441 up left\n" : "1440 key down 28\n1446 key up 28\n");
    return s.str();
}

}  // namespace tavimora_e2e
