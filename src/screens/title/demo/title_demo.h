// The demo screen index's rows for the title and gallery screens: the progress they show (achieved clients,
// registered and cleared endings, a used save slot) seeded before each opens.
#pragma once

namespace Tavimora {

class CApp;

// The player's progress for the title menu: every ending of the demo cleared ("z01" among them) and a save
// in slot 1, so that every item acts.
int SetUpTitleDemoProgress(CApp* app);
// Clients 1, 23 and 41 achieved (combos 0, 105 and 7, grades SS, A and D) with their comments.
int SetUpTitleDemoClients(CApp* app);
// Endings with the ids 1 to 5: all seen, or all but the last.
int SetUpTitleDemoEndingsAllSeen(CApp* app);
int SetUpTitleDemoEndingsOneUnseen(CApp* app);
// Eighteen endings, all seen: the gallery full, the thank-you entry in its last place.
int SetUpTitleDemoEighteenEndings(CApp* app);

}  // namespace Tavimora
