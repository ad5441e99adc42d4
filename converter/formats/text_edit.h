#pragma once
// The two small text edits the record forms and the phases share.

#include <string>
#include <string_view>

namespace polnex {

// Leading and trailing blanks removed.
std::string_view Trimmed(std::string_view text);

// Every occurrence of `what`, found from the left; a removal never joins its
// neighbours into a new occurrence that is removed too. An empty `what` removes nothing.
std::string RemoveAll(std::string_view text, std::string_view what);

}  // namespace polnex
