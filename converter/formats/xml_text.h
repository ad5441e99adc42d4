#pragma once
// Texts of the job (descriptions, notes, names: single-byte Windows-1252, as the
// data collector's files hold them) made fit for an XML document in UTF-8: the LandXML
// export and the SVG sketch.

#include <string>
#include <string_view>

namespace polnex {

// `text` in UTF-8, with the characters markup gives a meaning to (& < > " ') written
// as references, so that it serves as an attribute value or as element content alike.
// Tab, line feed and carriage return are written as character references, which a
// reader keeps as they are (raw, it would turn them into blanks or line feeds). A byte
// XML 1.0 cannot hold (NUL and the other control bytes) and the five bytes the code
// page leaves unassigned become U+FFFD, the replacement character.
std::string XmlText(std::string_view text);

}  // namespace polnex
