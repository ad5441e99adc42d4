/*
 * Builds the JSON text that reports one job's outcome on a single line. JsonLine lays out the keys
 * in a fixed order and passes paths, messages and list entries through JsonString, which walks the
 * bytes, escapes ASCII where needed and makes UTF-8 of the rest.
 */
#include "cli/json_record.h"

#include <cstdio>

#include "formats/ansi_text.h"

namespace polnex::cli {

namespace {

void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (c < 0x20 || c == 0x7F) {
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04x", c);
    out += code;
  } else {
    out.push_back(static_cast<char>(c));
  }
}

// The key goes in unescaped, so it must be plain text. An empty list gives [], not null.
void AppendList(std::string& out, const char* key, const std::vector<std::string>& texts) {
  out += ",\"";
  out += key;
  out += "\":[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ",";
    out += JsonString(texts[i]);
  }
  out += "]";
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x80) {
      AppendEscaped(out, byte);
      text.remove_prefix(1);
      continue;
    }
#ifdef _WIN32
    AppendUtf8(out, CharacterOfWindows1252(byte));
    text.remove_prefix(1);
#else
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(text, c);
    // One undecodable byte is replaced and skipped, so the loop still moves on and decoding
    // resumes at the next byte.
    if (length == 0) {
      AppendUtf8(out, U'\uFFFD');
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
#endif
  }
  return out + "\"";
}

std::string JsonLine(const JobRecord& record) {
  std::string out = "{\"path\":" + JsonString(record.path) + ",\"status\":\"" +
                    (record.converted ? "converted" : "failed") + "\"";
  AppendList(out, "files", record.files);
  AppendList(out, "warnings", record.warnings);
  AppendList(out, "findings", record.findings);
  out += ",\"error\":";
  out += record.converted ? "null" : JsonString(record.error);
  return out + "}\n";
}

}  // namespace polnex::cli
