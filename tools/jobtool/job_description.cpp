/*
 * Turns a line-based description into the bytes of up to three files held in memory, and writes
 * them out on request. BuildJob cuts the text into lines, Tokenize turns each into words and
 * quoted texts, and Builder::Statement picks the handler by the first word. Handlers append to the
 * byte vectors in one Builder, so the order of statements is the order of bytes, and a truncate
 * acts only on what earlier lines produced. Parse errors travel as StatementError up to BuildJob,
 * which stops at the first one and returns no partial result. WriteJob then stores just the files
 * whose flags were set.
 */
#include "jobtool/job_description.h"

#include <fstream>
#include <map>

namespace polnex::jobtool {

namespace {

constexpr std::size_t kCtxHeaderSize = 180;
constexpr std::size_t kRtxHeaderSize = 90;
constexpr std::size_t kLineSize = 30;        // a point-name line and a notes block
// The first line of an entry or note starts with 5 bytes of count and other fields, which leaves
// 30 - 5 = 25 for text.
constexpr std::size_t kFirstPieceSize = 25;  // text of the first line or block

// The flag keeps "5" in quotes apart from a bare 5 after the quotes are gone, so the parsers can
// refuse a text where a number or name belongs.
struct Token {
  bool is_text = false;  // a quoted text (words are never texts, even when empty)
  std::string value;
};

// Thrown inside a statement; BuildJob adds the line number.
struct StatementError {
  std::string message;
};

// Being noreturn, it lets callers go on without a fallback value: after a failed check the code
// below may rely on the condition.
[[noreturn]] void Fail(std::string message) { throw StatementError{std::move(message)}; }

// Gives -1 for a character that is no hexadecimal digit, so callers must test the sign before they
// combine two digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits one line into words and quoted texts; "#" outside a text ends the line.
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // A carriage return counts as a blank, so descriptions with CRLF line ends give the same
    // tokens as those with LF.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      Token token{true, {}};
      ++i;
      // Stays false when the line runs out inside the quotes, also right after a lone backslash,
      // and the check below the loop then rejects the text. A text therefore cannot go on over a
      // line end; it needs \n for that.
      bool closed = false;
      while (i < line.size()) {
        const char t = line[i++];
        if (t == '"') {
          closed = true;
          break;
        }
        if (t != '\\') {
          token.value += t;
          continue;
        }
        if (i >= line.size()) break;
        const char e = line[i++];
        switch (e) {
          case '"': token.value += '"'; break;
          case '\\': token.value += '\\'; break;
          case 'n': token.value += '\n'; break;
          case 'r': token.value += '\r'; break;
          case 't': token.value += '\t'; break;
          case '0': token.value += '\0'; break;
          case 'x': {
            // Both positions are checked against the end of the line before they are read; a
            // missing digit gives -1 just as a wrong one does. For \xE9 the byte is 14 * 16 + 9 =
            // 233.
            const int hi = i < line.size() ? HexValue(line[i]) : -1;
            const int lo = i + 1 < line.size() ? HexValue(line[i + 1]) : -1;
            if (hi < 0 || lo < 0) Fail("\\x needs two hexadecimal digits");
            token.value += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
          }
          default: Fail(std::string("unknown escape '\\") + e + "' in text");
        }
      }
      if (!closed) Fail("text not closed by a double quote");
      tokens.push_back(std::move(token));
    } else {
      Token token{false, {}};
      // A quote or "#" ends a word even with no blank before it, so 7"AB" is the word 7 followed
      // by the text AB, and 7#x is just the word 7.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '"' && line[i] != '#') {
        token.value += line[i++];
      }
      tokens.push_back(std::move(token));
    }
  }
  return tokens;
}

// Returns a reference into the token, so the token must outlive its use. The argument `what` only
// words the error message.
const std::string& Word(const Token& token, const char* what) {
  if (token.is_text) Fail(std::string("expected ") + what + ", found a text");
  return token.value;
}

// A decimal integer from 0 to max.
std::uint64_t ParseCount(const Token& token, std::uint64_t max, const char* what) {
  const std::string& word = Word(token, what);
  if (word.empty()) Fail(std::string("expected ") + what);
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9')
      Fail(std::string("'") + word + "' is not a whole number (" + what + ")");
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit and not once at the end, so an overlong number is refused before
    // the 64-bit value could wrap around.
    if (value > max) Fail(std::string("'") + word + "' is too large for " + what);
  }
  return value;
}

// A non-negative decimal text times 10^decimals, scaled digit by digit so that texts
// such as 0.1 come out exact; further digits round to the nearest, half up.
std::uint64_t ParseScaled(const Token& token, int decimals, std::uint64_t max, const char* what) {
  const std::string& word = Word(token, what);
  const std::size_t dot = word.find('.');
  // With no dot, `dot` is npos and substr takes the whole word. Both ".5" and "5." are refused
  // below: digits are required before the dot, and after it when there is one.
  const std::string whole = word.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : word.substr(dot + 1);
  auto all_digits = [](const std::string& s) {
    for (char c : s)
      if (c < '0' || c > '9') return false;
    return true;
  };
  if (whole.empty() || !all_digits(whole) || !all_digits(fraction) ||
      (dot != std::string::npos && fraction.empty())) {
    Fail(std::string("'") + word + "' is not a decimal number (" + what + ")");
  }
  const std::string too_large = std::string("'") + word + "' is too large for " + what;
  if (whole.size() > 15) Fail(too_large);
  std::uint64_t value = 0;
  for (char c : whole) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  // Appends exactly `decimals` digits, with 0 where the fraction has run out. For 1.6 with two
  // decimals the value goes 1, 16, 160.
  for (int k = 0; k < decimals; ++k) {
    const std::size_t at = static_cast<std::size_t>(k);
    value =
        value * 10 + (at < fraction.size() ? static_cast<std::uint64_t>(fraction[at] - '0') : 0);
  }
  // The first dropped digit alone decides the rounding: 1.605 with two decimals gives 160, then
  // 161 because of the 5, while 1.6049 stays 160.
  if (fraction.size() > static_cast<std::size_t>(decimals) &&
      fraction[static_cast<std::size_t>(decimals)] >= '5') {
    ++value;
  }
  // The limit is tested after rounding, since rounding can cross it: a height of 655.35 gives
  // 65535 and fits 16 bits, but 655.355 rounds to 65536 and is refused.
  if (value > max) Fail(too_large);
  return value;
}

// Each word must hold whole bytes by itself, so "E9" is one byte but "E 9" is an error. With no
// words after `from` the result is empty, which callers accept.
std::vector<std::uint8_t> ParseHex(const std::vector<Token>& tokens, std::size_t from) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t k = from; k < tokens.size(); ++k) {
    const std::string& word = Word(tokens[k], "hexadecimal bytes");
    if (word.size() % 2 != 0) Fail("'" + word + "' is not whole bytes in hexadecimal");
    for (std::size_t i = 0; i < word.size(); i += 2) {
      const int hi = HexValue(word[i]);
      const int lo = HexValue(word[i + 1]);
      if (hi < 0 || lo < 0) Fail("'" + word + "' is not hexadecimal");
      bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
  }
  return bytes;
}

// Writes the lowest byte first: 1001 in two bytes becomes E9 03. Bits above `size` bytes are
// dropped silently, so the ranges have to be checked while parsing.
void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int size) {
  for (int k = 0; k < size; ++k)
    out.push_back(static_cast<std::uint8_t>((value >> (8 * k)) & 0xFF));
}

// Everything starts at zero, which is how omitted fields end up as 0 in the file. Values are
// already scaled to their stored form.
struct RecordFields {
  std::uint64_t type = 0, byte2 = 0, point = 0, height = 0, hz = 0, za = 0, sd = 0;
};

// The order and widths here are the file layout: 1 + 1 + 2 + 2 + 4 + 4 + 4 = 18 bytes. Changing
// either shifts all that follows in the file.
void PutRecord(std::vector<std::uint8_t>& hvd, const RecordFields& r) {
  PutLe(hvd, r.type, 1);
  PutLe(hvd, r.byte2, 1);
  PutLe(hvd, r.point, 2);
  PutLe(hvd, r.height, 2);
  PutLe(hvd, r.hz, 4);
  PutLe(hvd, r.za, 4);
  PutLe(hvd, r.sd, 4);
}

// The kind selects both the scaling and the upper limit: the first three take decimal texts, the
// kRaw ones take the stored integer unscaled.
enum class FieldKind { kHeight, kAngle, kDistance, kRaw8, kRaw16, kRaw32 };

// Ties a name in the description to the member it fills, so a statement's permitted fields are
// just a list of these rules.
struct FieldRule {
  const char* name;
  FieldKind kind;
  std::uint64_t RecordFields::*member;
};

// Reads "name value" pairs in any order, each name at most once.
void ParseNamedFields(const std::vector<Token>& tokens, std::size_t from,
                      const std::vector<FieldRule>& allowed, RecordFields& record) {
  std::map<std::string, bool> seen;
  for (std::size_t k = from; k < tokens.size(); k += 2) {
    const std::string& name = Word(tokens[k], "a field name");
    const FieldRule* rule = nullptr;
    for (const FieldRule& f : allowed)
      if (name == f.name) rule = &f;
    // The message lists the names this statement allows, so hz after setup is reported as unknown
    // with "expected ht".
    if (!rule) {
      std::string names;
      for (const FieldRule& f : allowed) names += std::string(names.empty() ? "" : ", ") + f.name;
      Fail("unknown field '" + name + "' (expected " + (names.empty() ? "none" : names) + ")");
    }
    // Looking up a new name inserts it as false, so the first use passes and the second fails.
    if (seen[name]) Fail("field '" + name + "' given twice");
    seen[name] = true;
    if (k + 1 >= tokens.size()) Fail("field '" + name + "' has no value");
    const Token& value = tokens[k + 1];
    std::uint64_t stored = 0;
    switch (rule->kind) {
      case FieldKind::kHeight: stored = ParseScaled(value, 2, 0xFFFF, "a height"); break;
      case FieldKind::kAngle: stored = ParseScaled(value, 5, 0xFFFFFFFF, "an angle"); break;
      case FieldKind::kDistance: stored = ParseScaled(value, 4, 0xFFFFFFFF, "a distance"); break;
      case FieldKind::kRaw8: stored = ParseCount(value, 0xFF, "an 8-bit field"); break;
      case FieldKind::kRaw16: stored = ParseCount(value, 0xFFFF, "a 16-bit field"); break;
      case FieldKind::kRaw32: stored = ParseCount(value, 0xFFFFFFFF, "a 32-bit field"); break;
    }
    // The pointer to member picks the target, so one loop serves all the statements. The limits
    // applied above match the widths PutRecord writes.
    record.*(rule->member) = stored;
  }
}

const FieldRule kHt{"ht", FieldKind::kHeight, &RecordFields::height};
const FieldRule kHz{"hz", FieldKind::kAngle, &RecordFields::hz};
const FieldRule kZa{"za", FieldKind::kAngle, &RecordFields::za};
const FieldRule kSd{"sd", FieldKind::kDistance, &RecordFields::sd};

// Collects the output of the whole description. Handlers reach the vectors through Hvd, Ctx and
// Rtx, because asking for a file is also what marks it as made.
struct Builder {
  JobFiles files;

  std::vector<std::uint8_t>& Hvd() {
    files.has_hvd = true;
    return files.hvd;
  }
  std::vector<std::uint8_t>& Ctx() {
    // The flag is tested before it is set, so the header is added once only. Testing for an empty
    // vector instead would bring the header back after a truncate to 0 bytes.
    if (!files.has_ctx) files.ctx.assign(kCtxHeaderSize, 0);
    files.has_ctx = true;
    return files.ctx;
  }
  std::vector<std::uint8_t>& Rtx() {
    if (!files.has_rtx) files.rtx.assign(kRtxHeaderSize, 0);
    files.has_rtx = true;
    return files.rtx;
  }

  void Statement(const std::vector<Token>& t);
  void Observation(const std::vector<Token>& t, int type, std::vector<FieldRule> fields);
  void Point(const std::vector<Token>& t);
  void Note(const std::vector<std::string>& pieces);
  void Truncate(const std::vector<Token>& t);
};

void NoArguments(const std::vector<Token>& t) {
  if (t.size() > 1) Fail("'" + t[0].value + "' takes no values");
}

// The point number is required and comes first; `fields` limits which named values may follow. The
// record is appended only once everything has parsed.
void Builder::Observation(const std::vector<Token>& t, int type, std::vector<FieldRule> fields) {
  RecordFields record;
  record.type = static_cast<std::uint64_t>(type);
  if (t.size() < 2) Fail("'" + t[0].value + "' needs a point number");
  record.point = ParseCount(t[1], 0xFFFF, "a point number");
  ParseNamedFields(t, 2, fields, record);
  PutRecord(Hvd(), record);
}

void Builder::Point(const std::vector<Token>& t) {
  if (t.size() < 3 || !t[2].is_text) Fail("'point' needs a point number and a text in quotes");
  const std::uint64_t point = ParseCount(t[1], 0xFFFF, "a point number");
  const std::string& text = t[2].value;
  std::uint64_t lines = 1;
  if (text.size() > kFirstPieceSize)
    lines += (text.size() - kFirstPieceSize + kLineSize - 1) / kLineSize;
  if (t.size() > 3) {
    if (Word(t[3], "'lines'") != "lines")
      Fail("unknown field '" + t[3].value + "' (expected lines)");
    if (t.size() < 5) Fail("field 'lines' has no value");
    if (t.size() > 5) Fail("unexpected '" + t[5].value + "' after the line count");
    // An explicit count replaces the computed one. It may be larger, which adds NUL padding, but
    // the capacity check below refuses one too small for the text.
    lines = ParseCount(t[4], 0xFF, "a line count");
  }
  // With lines 0 the entry still takes one line; its text is never read.
  const std::size_t capacity =
      lines == 0 ? kFirstPieceSize : kFirstPieceSize + kLineSize * (lines - 1);
  if (text.size() > capacity) {
    Fail("the text has " + std::to_string(text.size()) + " bytes, " + std::to_string(lines) +
         " lines hold " + std::to_string(capacity));
  }
  std::vector<std::uint8_t>& ctx = Ctx();
  ctx.push_back(static_cast<std::uint8_t>(lines));
  ctx.push_back(0);
  ctx.push_back(0);
  PutLe(ctx, point, 2);
  ctx.insert(ctx.end(), text.begin(), text.end());
  ctx.insert(ctx.end(), capacity - text.size(), 0);
}

// Expects the text already cut into pieces, and adds one closing block to them. The limit of 254
// comes from the block count, which includes that block and must fit one byte.
void Builder::Note(const std::vector<std::string>& pieces) {
  const std::size_t blocks = pieces.size() + 1;
  if (blocks > 0xFF) Fail("a note holds at most 254 pieces");
  std::vector<std::uint8_t>& rtx = Rtx();
  rtx.push_back(static_cast<std::uint8_t>(blocks));
  rtx.insert(rtx.end(), 4, 0);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::size_t size = i == 0 ? kFirstPieceSize : kLineSize;
    if (pieces[i].size() > size) {
      // Part of the note is already appended at this point, which does no harm because the
      // exception makes BuildJob discard the whole Builder.
      Fail("note piece " + std::to_string(i + 1) + " has " + std::to_string(pieces[i].size()) +
           " bytes, it holds " + std::to_string(size));
    }
    rtx.insert(rtx.end(), pieces[i].begin(), pieces[i].end());
    rtx.insert(rtx.end(), size - pieces[i].size(), ' ');
  }
  // The closing block: never read as text.
  rtx.insert(rtx.end(), pieces.empty() ? kFirstPieceSize : kLineSize, 0);
}

void Builder::Truncate(const std::vector<Token>& t) {
  if (t.size() != 3) Fail("'truncate' needs a file (hvd, ctx or rtx) and a byte count");
  const std::string& which = Word(t[1], "hvd, ctx or rtx");
  const std::uint64_t size = ParseCount(t[2], 0xFFFFFFFF, "a byte count");
  // Set in each branch or left through Fail, so it is never null when the size is compared.
  // Choosing ctx or rtx here makes the file with its header if it did not exist, so "truncate ctx
  // 100" alone gives 100 NULs.
  std::vector<std::uint8_t>* file = nullptr;
  if (which == "hvd")
    file = &Hvd();
  else if (which == "ctx")
    file = &Ctx();
  else if (which == "rtx")
    file = &Rtx();
  else
    Fail("'truncate' needs hvd, ctx or rtx, not '" + which + "'");
  // Only cutting is allowed; resize would otherwise lengthen the file with zeros. Later statements
  // append right after the cut.
  if (size > file->size()) {
    Fail("the " + which + " file has only " + std::to_string(file->size()) + " bytes");
  }
  file->resize(size);
}

// Needs at least one token, which BuildJob ensures by skipping blank and comment-only lines. Every
// branch returns, so reaching the end means that no statement matched.
void Builder::Statement(const std::vector<Token>& t) {
  if (t[0].is_text) Fail("a statement starts with a word, not a text");
  const std::string& word = t[0].value;
  if (word == "setup") return Observation(t, 1, {kHt});
  if (word == "backsight-dir") return Observation(t, 2, {kHt, kHz, kZa});
  if (word == "backsight") return Observation(t, 3, {kHt, kHz, kZa, kSd});
  if (word == "traverse") return Observation(t, 4, {kHt, kHz, kZa, kSd});
  if (word == "sideshot") return Observation(t, 5, {kHt, kHz, kZa, kSd});

  static const std::map<std::string, int> kBareRecords = {
      {"note-marker", 6},      {"distance-unit", 9},    {"angle-unit", 10}, {"azimuth-system", 11},
      {"angle-direction", 12}, {"vertical-system", 13}, {"deleted", 252}};
  // These records carry nothing but their type code; the other 17 bytes are zero.
  if (const auto bare = kBareRecords.find(word); bare != kBareRecords.end()) {
    NoArguments(t);
    RecordFields record;
    record.type = static_cast<std::uint64_t>(bare->second);
    PutRecord(Hvd(), record);
    return;
  }
  if (word == "record") {
    if (t.size() < 2) Fail("'record' needs a type code");
    RecordFields record;
    record.type = ParseCount(t[1], 0xFF, "a record type");
    ParseNamedFields(t, 2,
                     {{"byte2", FieldKind::kRaw8, &RecordFields::byte2},
                      {"point", FieldKind::kRaw16, &RecordFields::point},
                      {"height", FieldKind::kRaw16, &RecordFields::height},
                      {"hz", FieldKind::kRaw32, &RecordFields::hz},
                      {"za", FieldKind::kRaw32, &RecordFields::za},
                      {"sd", FieldKind::kRaw32, &RecordFields::sd}},
                     record);
    PutRecord(Hvd(), record);
    return;
  }
  if (word == "point") return Point(t);
  if (word == "note") {
    if (t.size() != 2 || !t[1].is_text) Fail("'note' needs one text in quotes");
    const std::string& text = t[1].value;
    std::vector<std::string> pieces;
    if (!text.empty()) pieces.push_back(text.substr(0, kFirstPieceSize));
    // Cuts by bytes, not characters: 60 bytes become pieces of 25, 30 and 5, so the note takes 4
    // blocks. A text of exactly 25 bytes never enters this loop.
    for (std::size_t at = kFirstPieceSize; at < text.size(); at += kLineSize) {
      pieces.push_back(text.substr(at, kLineSize));
    }
    return Note(pieces);
  }
  if (word == "note-pieces") {
    std::vector<std::string> pieces;
    for (std::size_t k = 1; k < t.size(); ++k) {
      if (!t[k].is_text) Fail("'note-pieces' takes texts in quotes, not '" + t[k].value + "'");
      pieces.push_back(t[k].value);
    }
    return Note(pieces);
  }
  if (word == "hvd-bytes" || word == "ctx-bytes" || word == "rtx-bytes") {
    const std::vector<std::uint8_t> bytes = ParseHex(t, 1);
    // The first letter is enough to tell the files apart, as only these three words get here.
    std::vector<std::uint8_t>& file = word[0] == 'h' ? Hvd() : word[0] == 'c' ? Ctx() : Rtx();
    file.insert(file.end(), bytes.begin(), bytes.end());
    return;
  }
  if (word == "truncate") return Truncate(t);
  Fail("unknown statement '" + word + "'");
}

void WriteBytes(const std::vector<std::uint8_t>& bytes, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer while the stream can still report failure; left to the destructor,
  // a write error at that stage would go unnoticed.
  if (out) out.close();
  if (!out) throw std::runtime_error("cannot write \"" + path + "\"");
}

}  // namespace

JobFiles BuildJob(std::string_view description) {
  Builder builder;
  int line_number = 0;
  std::size_t start = 0;
  // The comparison includes the end position, so an empty description or one ending in a line feed
  // gets a last empty line, which yields no tokens. The break below ends the loop after it.
  while (start <= description.size()) {
    std::size_t end = description.find('\n', start);
    if (end == std::string_view::npos) end = description.size();
    ++line_number;
    try {
      const std::vector<Token> tokens = Tokenize(description.substr(start, end - start));
      if (!tokens.empty()) builder.Statement(tokens);
    } catch (const StatementError& error) {
      throw std::invalid_argument("line " + std::to_string(line_number) + ": " + error.message);
    }
    if (end == description.size()) break;
    start = end + 1;
  }
  return builder.files;
}

// Files are written one after another, so when a later one fails the earlier ones are already on
// disk. A file whose flag is false is not touched, even if one of that name exists.
void WriteJob(const JobFiles& files, const std::string& stem) {
  if (files.has_hvd) WriteBytes(files.hvd, stem + ".HVD");
  if (files.has_ctx) WriteBytes(files.ctx, stem + ".CTX");
  if (files.has_rtx) WriteBytes(files.rtx, stem + ".RTX");
}

}  // namespace polnex::jobtool
