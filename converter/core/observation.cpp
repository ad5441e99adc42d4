#include "core/observation.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/phases.h"
#include "core/progress.h"
#include "formats/description_markers.h"
#include "formats/number_text.h"
#include "formats/obs.h"
#include "formats/raw_file.h"
#include "formats/text_edit.h"
#include "formats/trv.h"

namespace polnex {

FeatureIndex::FeatureIndex(const FeatureTable& table) {
  const std::size_t last = std::min(table.FeatureCount, table.slots.size() - 1);
  auto indexed = [&](std::size_t slot) {
    const std::int64_t pt = table.slots[slot].FeaturePt;
    return pt >= 0 && pt <= std::numeric_limits<std::uint16_t>::max();
  };
  std::size_t highest = 0;
  for (std::size_t slot = 1; slot <= last; ++slot) {
    if (indexed(slot))
      highest = std::max(highest, static_cast<std::size_t>(table.slots[slot].FeaturePt));
  }
  first_.assign(highest + 2, 0);
  // Counting sort by point number; slots are visited in order, so each point's slots
  // stay in slot order.
  for (std::size_t slot = 1; slot <= last; ++slot) {
    if (indexed(slot)) ++first_[static_cast<std::size_t>(table.slots[slot].FeaturePt) + 1];
  }
  for (std::size_t p = 1; p < first_.size(); ++p) first_[p] += first_[p - 1];
  slots_.resize(first_.back());
  std::vector<std::uint32_t> next(first_.begin(), first_.end() - 1);
  for (std::size_t slot = 1; slot <= last; ++slot) {
    if (indexed(slot)) {
      slots_[next[static_cast<std::size_t>(table.slots[slot].FeaturePt)]++] =
          static_cast<std::uint32_t>(slot);
    }
  }
}

namespace {

constexpr std::string_view kVerticalWarningKind = " ";  // traverse shots and backsights

// The Str form of a point number: a blank and its digits.
void AssignPointStr(ShortText& out, std::int64_t point) {
  if (point < 0) {
    out = StrText(static_cast<double>(point)).view();
    return;
  }
  char buf[24];
  buf[0] = ' ';
  const auto [end, ec] = std::to_chars(buf + 1, buf + sizeof buf, point);
  (void)ec;  // 23 characters hold every 64-bit number
  out = std::string_view(buf, static_cast<std::size_t>(end - buf));
}

// The backsight and foresight fields are rewritten in place, record after record: once
// they have grown to size no number costs an allocation.
void SetStr(std::string& out, std::string_view letter, double value) {
  out.assign(letter);
  AppendStrForm(out, value);
}

// The same for a distance, from its stored ten-thousandths.
void SetDistanceStr(std::string& out, std::string_view letter, std::uint32_t stored) {
  out.assign(letter);
  AppendTenThousandthsStrForm(out, stored);
}

void SetFixed(ShortText& out, double value) { out = FormatFixed(value); }

// Which feature values a record kind takes from a matching entry.
enum class LookupFor { kSetupOrBacksight, kTraverseShot, kSideshot };

class RecordLoop {
 public:
  RecordLoop(RunContext& ctx, const FeatureTable& table)
      : ctx_(ctx),
        table_(table),
        tape_(ctx.obs ? &ctx.features : nullptr),
        s_(ctx.loop),
        obs_(ctx.obs),
        trv_(ctx.trv),
        index_(table),
        prefix_(ctx.options.PtPrefix),
        curve_code_(ctx.options.CurveCode),
        distance_unit_remark_("DISTANCE UNIT = " + std::string(UnitName(ctx.options.Unit))) {
    if (tape_) {
      if (tape_->TapeDist.size() < table.slots.size()) tape_->TapeDist.resize(table.slots.size());
      if (tape_->TapeAngle.size() < table.slots.size()) tape_->TapeAngle.resize(table.slots.size());
    }
    clean_ends_.reserve(table.slots.size() + 1);
    taped_.reserve(table.slots.size());
    clean_ends_.push_back(0);
    // A clean description is never longer than its description: one allocation.
    std::size_t descriptions = 0;
    for (const FeatureEntry& e : table.slots) descriptions += e.FeatureDesc().size();
    clean_texts_.reserve(descriptions);
    for (const FeatureEntry& e : table.slots) {
      clean_texts_ += CleanDescription(e.FeatureDesc(), curve_code_);
      clean_ends_.push_back(clean_texts_.size());
      taped_.push_back(IsTaped(e.FeatureDesc()));
    }
    // What each point number's matches leave, from its slots in order.
    points_.resize(index_.PointCount());
    for (std::size_t point = 0; point < points_.size(); ++point) {
      const std::span<const std::uint32_t> matches =
          index_.Slots(static_cast<std::uint16_t>(point));
      if (matches.empty()) continue;
      PointMatches& m = points_[point];
      m.last = matches.back();
      for (const std::uint32_t i : matches) {
        // A second feature of a point is the entry right after it, numbered
        // point + 100000.
        if (i + 1u < table.slots.size() && table.slots[i + 1u].FeaturePt > 100000) {
          m.second = i + 1u;
        }
        if (taped_[i]) m.taped = true;
      }
    }
  }

  void Run() {
    const RawFile raw(ctx_.raw_bytes);
    const std::size_t length = raw.Length();
    WholePercent percent(ctx_.progress);
    for (std::size_t n = 0; n < raw.RecordCount(); ++n) {
      s_.RecPos = 1 + n * kRawRecordSize;
      percent.Show(100.0 * static_cast<double>(s_.RecPos) / static_cast<double>(length));
      // The angles' texts are shown by the OBS records alone.
      const RawRecord r = raw.Record(n, obs_ ? AngleTexts::kWith : AngleTexts::kWithout);
      s_.RecType = r.RecType;
      Handle(r);
    }
    if (raw.RecordCount() > 0) s_.RecPos += kRawRecordSize;
  }

 private:
  void Handle(const RawRecord& r) {
    switch (r.RecType) {
      case kSetup: Setup(r); break;
      case kBacksightDirection: BacksightDirection(r); break;
      case kBacksightDistance: BacksightDistance(r); break;
      case kTraverseShot: TraverseShot(r); break;
      case kSideshot: Sideshot(r); break;
      case kNoteMarker: WriteNoteMarker(ctx_); break;
      case 7:
      case 8: break;  // nothing of the job to keep
      case kDistanceUnit: Remark(distance_unit_remark_, distance_unit_remark_); break;
      case kAngleUnit: Remark("ANGLE UNIT = DDD.MMSS", "ANGLE UNIT = DDD.MMSS"); break;
      case kAzimuthSystem: Remark("AZIMUTH SYSTEM = NORTH", "AZIMUTH SYSTEM = NORTH"); break;
      case kAngleDirection: Remark("ANGLE DIRECTION = RIGHT", "ANGLE DIRECTION = RIGHT"); break;
      case kVerticalSystem: Remark("VERTICAL SYSTEM = ZENITH", "VERTICAL SYSTEM = ZENITH"); break;
      case kDeleted: Remark("<<DELETED RECORD>>", "<<DELETED RECORD>>"); break;
      default: Remark("<<UNKNOWN RECORD>>", "<<??Deleted?? Record>>"); break;
    }
  }

  void Remark(std::string_view trv_text, std::string_view obs_text) {
    if (trv_) WriteTrvRemark(*trv_, trv_text);
    if (obs_) WriteObsRemark(*obs_, " ", obs_text);
  }

  // Every entry of the point is a match, in slot order, and the last one's values are
  // what stays: they are taken from it alone. Two effects belong to every match: a
  // taped entry remembers the tape, and an entry followed by a second feature makes
  // the shot write it (the last such entry's). No entry: everything keeps the values
  // of the previous match.
  void Lookup(const RawRecord& r, LookupFor what) {
    if (r.PointNo >= points_.size()) return;
    const PointMatches& m = points_[r.PointNo];
    if (m.last == 0) return;
    const std::uint32_t last = m.last;
    const FeatureEntry& e = table_.slots[last];
    if (what == LookupFor::kSideshot) {
      s_.SideDesc = e.FeatureDesc();
      clean_side_desc_ = Clean(last);
    } else {
      s_.LkDesc = e.FeatureDesc();
      clean_lk_desc_ = Clean(last);
    }
    s_.LkKind = e.FeatureKind();
    if (what == LookupFor::kSetupOrBacksight) return;

    s_.LkComment = e.FeatureComment();
    s_.ObsKind = taped_[last] ? "D" : " ";
    if (m.second != 0) TakeSecondFeature(m.second);
    if (m.taped && tape_) {
      for (const std::uint32_t i : index_.Slots(r.PointNo)) {
        if (taped_[i]) RememberTape(i, r);
      }
    }
  }

  void TakeSecondFeature(std::uint32_t i) {
    const FeatureEntry& second = table_.slots[i];
    s_.SecondFeature = true;
    AssignPointStr(s_.SecondName, second.FeaturePt);
    s_.SecondKind = second.FeatureKind();
    s_.SecondDesc = second.FeatureDesc();
    clean_second_desc_ = Clean(i);
    s_.SecondComment = second.FeatureComment();
  }

  // Remembered for the synthetic setup of the taped pass: the tape runs at a right
  // angle to the backsight line, or along it beyond the setup. Only the pass that
  // writes the OBS file remembers it: the taped setups are OBS records.
  void RememberTape(std::uint32_t i, const RawRecord& r) {
    tape_->TapeDist[i] = r.distance;
    const double v = r.horz.degreesValue();
    TapeDirection& angle = tape_->TapeAngle[i];
    if (v > 0) angle = "270";
    if (v > 360) angle = " 90";
    if (v == 0) angle = "180";
  }

  void Setup(const RawRecord& r) {
    AssignPointStr(s_.StationText, r.PointNo);
    s_.StationHtText = r.HeightText;
    Lookup(r, LookupFor::kSetupOrBacksight);
    if (!obs_) return;
    WriteObsStation(*obs_, prefix_, Trimmed(s_.StationText), Trimmed(s_.LkDesc));
    WriteObsStationHeight(*obs_, Trimmed(s_.StationHtText));
  }

  void BacksightDirection(const RawRecord& r) {
    AssignPointStr(s_.BsPoint, r.PointNo);
    SetStr(s_.BsField1, "", r.horz.decimal);
    s_.BsField1 += "NA";
    if (trv_) WriteTrvReferenceDirection(*trv_, s_.BsField1);
    // The following shots' backsight: the reference direction at a level sight of a
    // nominal 100 units, since this backsight measured no distance.
    s_.BsField2 = "90.0000Z";
    s_.BsField3 = "100.0";
    s_.BsHt = r.HeightText;
    Lookup(r, LookupFor::kSetupOrBacksight);
    if (!obs_) return;
    WriteObsDirectionBacksightPoint(*obs_, prefix_, Trimmed(s_.BsPoint), clean_lk_desc_);
    WriteObsDirection(*obs_, r.HeightSpc, Trimmed(s_.BsHt), r.FaceLetter, r.horz);
  }

  void BacksightDistance(const RawRecord& r) {
    // A shot still waiting for its TRV record belongs to the backsight before this
    // one when the backsight point changes here.
    if (r.PointNo != s_.BsLastPt) {
      AssignPointStr(s_.PrevBsPoint, s_.BsLastPt);
      SetFixed(s_.PrevBsHt, s_.BsLastPt == 0 ? r.height : s_.BsLastHt);
    }
    s_.BsLastHt = r.height;
    s_.BsLastPt = r.PointNo;
    AssignPointStr(s_.BsPoint, r.PointNo);
    SetStr(s_.BsField1, "7", r.horz.decimal);
    SetStr(s_.BsField2, "Z", r.vert.decimal);
    SetDistanceStr(s_.BsField3, "S", r.SlopeDist);
    s_.BsHt = r.HeightText;
    Lookup(r, LookupFor::kSetupOrBacksight);
    if (!obs_) return;
    WriteObsBacksightPoint(*obs_, prefix_, Trimmed(s_.BsPoint), clean_lk_desc_);
    WriteObsObservation(*obs_, " ", r.HeightSpc, Trimmed(s_.BsHt), r.FaceLetter, r.horz, r.vert,
                        r.DistSpc, DistanceText(r));
    if (r.distance < 10) WriteObsBacksightDistanceWarning(*obs_);
    if (r.vert.degreesValue() < 10) WriteObsVerticalAngleWarning(*obs_, kVerticalWarningKind);
  }

  // The TRV record of the previous traverse shot, once a shot to another point shows
  // it is complete: with the backsight that was in force before this one.
  void ReleasePendingTraverse(const RawRecord& r) {
    if (s_.Pending != PendingKind::kTraverse || r.PointNo == s_.LastShotPt) return;
    WritePendingShot(ctx_, s_.PrevBsPoint, s_.PrevBsHt);
    s_.Pending = PendingKind::kNone;
  }

  // The same for a sideshot; it stays pending until the current shot replaces it.
  void ReleasePendingSideshot(const RawRecord& r) {
    if (s_.Pending != PendingKind::kSideshot || r.PointNo == s_.LastShotPt) return;
    WritePendingShot(ctx_, s_.SideBsPoint, s_.PrevBsHt);
  }

  void TraverseShot(const RawRecord& r) {
    ReleasePendingTraverse(r);
    ReleasePendingSideshot(r);
    s_.TravStation = s_.StationText;
    s_.TravStationHt = s_.StationHtText;
    AssignPointStr(s_.TravPoint, r.PointNo);
    SetStr(s_.FsField1, "7", r.horz.decimal);
    SetStr(s_.FsField2, "Z", r.vert.decimal);
    s_.ShotHt = r.HeightText;
    SetDistanceStr(s_.FsField3, "S", r.SlopeDist);
    Lookup(r, LookupFor::kTraverseShot);
    s_.TravDesc = s_.LkDesc;
    if (trv_) {
      WriteTrvBacksight(*trv_, s_.BsField1, s_.BsField2, s_.BsField3);
      WriteTrvForesight(*trv_, s_.FsField1, s_.FsField2, s_.FsField3);
    }
    ShotGroup(r, Trimmed(s_.TravPoint), clean_lk_desc_, kVerticalWarningKind);
    s_.Pending = PendingKind::kTraverse;
    s_.LastShotPt = r.PointNo;
  }

  void Sideshot(const RawRecord& r) {
    ReleasePendingSideshot(r);
    ReleasePendingTraverse(r);
    s_.SideStation = s_.StationText;
    s_.SideStationHt = s_.StationHtText;
    AssignPointStr(s_.SidePoint, r.PointNo);
    s_.ShotHt = r.HeightText;
    Lookup(r, LookupFor::kSideshot);
    if (trv_) {
      // The sideshot's foresight texts serve only this record; the run state keeps
      // none of them.
      WriteTrvBacksight(*trv_, s_.BsField1, s_.BsField2, s_.BsField3);
      WriteTrvSideshotForesight(*trv_, StrText(r.horz.decimal).view(),
                                StrText(r.vert.decimal).view(),
                                StrText::TenThousandths(r.SlopeDist).view());
    }
    ShotGroup(r, Trimmed(s_.SidePoint), clean_side_desc_, s_.ObsKind);
    s_.SideBsPoint = s_.BsPoint;
    s_.Pending = PendingKind::kSideshot;
    s_.LastShotPt = r.PointNo;
  }

  // The OBS records of a shot: its point with feature code and clean description, the
  // comment, the observation, and the same again for a second feature of the point,
  // which goes with them.
  void ShotGroup(const RawRecord& r, std::string_view point, std::string_view clean_description,
                 std::string_view warning_kind) {
    if (obs_) WriteShotGroup(*obs_, r, point, clean_description, warning_kind);
    s_.SecondFeature = false;
  }

  void WriteShotGroup(ColumnWriter& obs, const RawRecord& r, std::string_view point,
                      std::string_view clean_description, std::string_view warning_kind) {
    const std::string_view kind = s_.ObsKind;
    const bool steep = r.vert.degreesValue() < 10;
    const std::string_view distance = DistanceText(r);
    WriteObsShotPoint(obs, kind, prefix_, point, s_.LkKind, clean_description);
    if (!s_.LkComment.empty()) WriteObsComment(obs, kind, s_.LkComment);
    WriteObsObservation(obs, kind, r.HeightSpc, Trimmed(s_.ShotHt), r.FaceLetter, r.horz, r.vert,
                        r.DistSpc, distance);
    if (steep) WriteObsVerticalAngleWarning(obs, warning_kind);
    if (!s_.SecondFeature) return;

    WriteObsShotPoint(obs, kind, prefix_, Trimmed(s_.SecondName), s_.SecondKind,
                      clean_second_desc_);
    WriteObsObservation(obs, kind, r.HeightSpc, Trimmed(s_.ShotHt), r.FaceLetter, r.horz, r.vert,
                        r.DistSpc, distance);
    if (steep) WriteObsVerticalAngleWarning(obs, warning_kind);
    // A second feature writes its comment only when it is longer than one character.
    if (s_.SecondComment.size() > 1) WriteObsComment(obs, kind, s_.SecondComment);
  }

  // The record's distance as the OBS observation shows it, made once per record.
  std::string_view DistanceText(const RawRecord& r) {
    return {distance_text_, WriteTenThousandthsDistance(r.SlopeDist, distance_text_)};
  }
  char distance_text_[kStrFormRoom];

  RunContext& ctx_;
  const FeatureTable& table_;
  FeatureTable* const tape_;  // where the taped shots are remembered; null: nowhere
  LoopState& s_;
  ColumnWriter* const obs_;  // null: a pass that writes only the TRV file
  ColumnWriter* trv_;
  const FeatureIndex index_;
  const std::string& prefix_;
  const std::string& curve_code_;
  const std::string distance_unit_remark_;
  // What the records need of each feature entry, worked out once per run rather than
  // once per shot: a job's shots look up the same entries again and again.
  // The clean description of slot i, as the OBS point records carry it.
  std::string_view Clean(std::size_t i) const {
    return std::string_view(clean_texts_)
        .substr(clean_ends_[i], clean_ends_[i + 1] - clean_ends_[i]);
  }
  // Each entry's clean description (one after the other in clean_texts_, slot i ending
  // at clean_ends_[i + 1]) and whether it is taped.
  std::string clean_texts_;
  std::vector<std::size_t> clean_ends_;
  std::vector<bool> taped_;
  // Per point number, what its matches leave: the last matching slot (0: no entry),
  // the second feature written with it (0: none) and whether any match is taped.
  struct PointMatches {
    std::uint32_t last = 0;
    std::uint32_t second = 0;
    bool taped = false;
  };
  std::vector<PointMatches> points_;
  // The clean texts of s_.LkDesc, s_.SideDesc and s_.SecondDesc, set with them.
  std::string_view clean_lk_desc_, clean_side_desc_, clean_second_desc_;
};

}  // namespace

void WritePendingShot(RunContext& ctx, std::string_view bs_point, std::string_view bs_ht) {
  if (!ctx.trv) return;
  ColumnWriter& trv = *ctx.trv;
  const LoopState& s = ctx.loop;
  if (s.Pending == PendingKind::kTraverse) {
    WriteTrvTraverse(trv, "TR", s.TravStation, bs_point, s.TravPoint, s.TravStationHt, s.ShotHt,
                     bs_ht);
    WriteTrvName(trv, s.TravPoint, s.TravDesc);
  } else if (s.Pending == PendingKind::kSideshot) {
    WriteTrvTraverse(trv, "SS", s.SideStation, bs_point, s.SidePoint, s.SideStationHt, s.ShotHt,
                     bs_ht);
    WriteTrvName(trv, s.SidePoint, s.SideDesc);
  }
}

void RunRecordLoop(RunContext& ctx) { RunRecordLoop(ctx, ctx.features); }

void RunRecordLoop(RunContext& ctx, const FeatureTable& features) {
  ctx.loop = LoopState{};
  RecordLoop(ctx, features).Run();
}

}  // namespace polnex
