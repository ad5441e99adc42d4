/*
 * Walks the point-name entries in file order and hands each one out as one or two names.
 * ReadPointNames is the same walk with a callback that collects the names. The walk does not call
 * SplitComment, so descriptions still contain their comments.
 */
#include "formats/point_names.h"

#include "formats/text_edit.h"

namespace polnex {

namespace {

constexpr std::size_t kHeaderSize = 180;
constexpr std::size_t kLineSize = 30;
constexpr std::size_t kFirstTextSize = 25;
constexpr std::int64_t kSecondFeatureOffset = 100000;

}  // namespace

bool ForEachPointName(std::span<const std::uint8_t> ctx, const std::function<void(float)>& progress,
                      const std::function<void(PointName&)>& name) {
  bool cut_short = false;
  // Bytes past the end read as 0, so an entry cut off before its point number still gets one.
  auto byte_at = [&](std::size_t at) -> std::uint8_t { return at < ctx.size() ? ctx[at] : 0; };

  std::string text;
  PointName entry;
  for (std::size_t pos = kHeaderSize; pos < ctx.size();) {
    if (progress) {
      progress(static_cast<float>(static_cast<double>(pos + 1) / static_cast<double>(ctx.size()) *
                                  100.0));
    }
    const std::size_t lines = ctx[pos];
    // The point number is unsigned: high byte x 256 + low byte.
    const std::int64_t point = byte_at(pos + 4) * 256 + byte_at(pos + 3);
    // Three lines give 25 + 60 = 85 text bytes. Zero is tested first because lines - 1 is unsigned
    // and would wrap.
    const std::size_t text_size = lines == 0 ? 0 : kFirstTextSize + kLineSize * (lines - 1);
    const std::size_t text_start = pos + 5;
    // Zero lines must still advance 30 bytes, or the loop would never end.
    const std::size_t entry_end = lines == 0 ? pos + kLineSize : pos + kLineSize * lines;
    if (entry_end > ctx.size()) cut_short = true;

    text.clear();
    for (std::size_t at = text_start; at < text_start + text_size && at < ctx.size(); ++at) {
      if (ctx[at] != 0) text += static_cast<char>(ctx[at]);
    }
    // This is a view into `text`, which must stay unchanged until both names are handed out.
    const std::string_view trimmed = Trimmed(text);

    const std::size_t tilde = trimmed.find('~');
    entry.point = point;
    if (tilde == std::string_view::npos) {
      entry.description.assign(trimmed);
      name(entry);
    } else {
      // The blanks before the "~" stay with the first feature; further "~" stay in
      // the second.
      entry.description.assign(trimmed.substr(0, tilde));
      name(entry);
      // Both fields are set again because the callback may have changed them. Point 12 with
      // "EP~FL" gives 12 "EP", then 100012 "FL".
      entry.point = point + kSecondFeatureOffset;
      entry.description.assign(trimmed.substr(tilde + 1));
      name(entry);
    }
    pos = entry_end;
  }
  return cut_short;
}

PointNameFile ReadPointNames(std::span<const std::uint8_t> ctx,
                             const std::function<void(float)>& progress) {
  PointNameFile file;
  file.cut_short =
      ForEachPointName(ctx, progress, [&](PointName& name) { file.entries.push_back(name); });
  return file;
}

DescriptionParts SplitComment(std::string_view text, std::string_view delimiter) {
  // Searching for an empty delimiter would match at 0 and turn the whole text into a comment.
  const std::size_t at = delimiter.empty() ? std::string_view::npos : text.find(delimiter);
  if (at == std::string_view::npos) return {std::string(text), {}, false};
  return {std::string(text.substr(0, at)), std::string(text.substr(at + delimiter.size())), true};
}

}  // namespace polnex
