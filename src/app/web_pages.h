// The pages the game opens in the desktop's browser: the liner notes (title menu), the product and update pages
// and the manual (start-up settings). The demo opens its own manual pages for all of them.
#pragma once

#include <string>

namespace Tavimora {

inline constexpr const char* kManualIndexPage = "document/Html_Manual/index.html";
inline constexpr const char* kManualTroublePage = "document/Html_Manual/manual.html";
inline constexpr const char* kLinerNotesPage = kManualIndexPage;
inline constexpr const char* kProductPage = kManualIndexPage;
inline constexpr const char* kUpdatePage = kManualIndexPage;

// A page of the list above as the address to open: a file beside the program (its folder + the page).
std::string WebPageAddress(const char* page);

// Opens the address with the desktop's default program; a headless run prints "open ADDRESS" on stdout
// instead. 0, or -1 when the opener could not be started.
int OpenWebPage(const char* page);

}  // namespace Tavimora
