#pragma once

#include <QString>

namespace kelvane {

class Dialogs;
class SharedState;

// The result file a post-processor works on. When there is none, tells the user "no current result" and
// returns an empty name.
QString currentResultOrTell(const SharedState& state, Dialogs& dialogs);

} // namespace kelvane
