// Names a script hands to the game that end up in a file the player keeps: one too long for that file is
// refused with a script error that names the function and the file's limit, so it is never written.
#pragma once

#include <string>

#include "app/record_io_limits.h"
#include "script/binding/squirrel_error.h"

namespace Tavimora::ScriptApi {

// `stored` is the text the file would keep: the name itself, or a path made from it (`what` says which).
inline void RequireStorable(const char* function, const char* what, const std::string& stored,
                            const RecordLimit& limit) {
    if (limit.Fits(stored)) return;
    throw SquirrelBind::SquirrelError::Format("%s: a %s of %zu bytes is longer than the %zu bytes %s keeps", function,
                                              what, stored.size(), limit.LongestText(), limit.file);
}

}  // namespace Tavimora::ScriptApi
