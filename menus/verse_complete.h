#pragma once

namespace Framework
{

// The end of a verse: an overlay, the completed-verse text flying in and growing, and the
// end-of-verse menu with its three buttons.
void ShowVerseComplete();

}  // namespace Framework
