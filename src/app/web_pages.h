// The pages the game opens in the desktop's browser: the liner notes (title menu), the product and update pages
// and the manual (start-up settings). They are files beside the program; the demo writes its own.
#pragma once

#include <string>

namespace Tavimora {

inline constexpr const char* kManualIndexPage = "document/Html_Manual/index.html";
inline constexpr const char* kManualTroublePage = "document/Html_Manual/manual.html";
inline constexpr const char* kProductPage = "document/web/index.html";
inline constexpr const char* kUpdatePage = "document/web/update.html";
inline constexpr const char* kLinerNotesPage = "document/web/linernotes.html";

// A page of the list above as the address to open: a file beside the program (its folder + the page).
std::string WebPageAddress(const char* page);

// Opens the address with the desktop's default program; a headless run prints "open ADDRESS" on stdout
// instead. 0, or -1 when the opener could not be started.
int OpenWebPage(const char* page);

}  // namespace Tavimora
