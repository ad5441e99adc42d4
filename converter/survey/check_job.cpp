// The job check's walk over the raw records (check_job.h): each setup placed and
// oriented, each shot reduced to coordinates, and every comparison the geometry allows
// made as the records come; the findings that need the whole job (points observed more
// than once, chains, the point-feature file) follow the walk.

#include "survey/check_job.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/chains.h"
#include "core/observation.h"
#include "formats/description_markers.h"
#include "formats/obs.h"
#include "formats/raw_file.h"
#include "formats/text_edit.h"
#include "survey/local_coordinates.h"
#include "survey/shot_pairs.h"

namespace polnex {

namespace {

constexpr double kShortBacksight = 10;  // the conversion's own flags
constexpr double kLowZenithDegrees = 10;

// What the walk keeps of a shot that may meet its reciprocal: the other end's
// backsight (a traverse shot A to B meets a backsight from B to A, either first).
struct ReciprocalEnd {
  std::size_t record = 0;
  double horizontal = 0;
  double zenith = 0;
  double elevation_difference = 0;  // instrument height + vertical - target height
  bool compared = false;
};

// A point observed again: how far its later observations came from its first.
struct Repeat {
  int count = 1;
  std::size_t first_record = 0;
  std::size_t farthest_record = 0;
  double farthest = 0;
};

// A traverse that just closed on a known point: the next setup there may close its
// angles too, when it observes both the traverse's last station and a point of known
// direction.
struct ClosingLeg {
  std::int64_t point = 0;  // where the traverse closed
  std::int64_t from = 0;   // its last station
  double azimuth = 0;      // of the closing shot, as measured
  std::size_t record = 0;  // the closing shot
};

std::uint64_t PairKey(std::int64_t from, std::int64_t to) {
  return (static_cast<std::uint64_t>(from) << 32) ^ static_cast<std::uint64_t>(to & 0xFFFFFFFF);
}

}  // namespace

class JobCheck::Checker {
 public:
  Checker(std::span<const std::uint8_t> raw, const RunOptions& run, const CheckOptions& options)
      : raw_(raw),
        run_(run),
        options_(options),
        dense_(std::size_t{std::numeric_limits<std::uint16_t>::max()} + 1, kNone) {}

  // Everything the raw records and the table's entries give.
  void Walk(const FeatureTable& table, const FindingsRaised& raised) {
    table_ = &table;
    raised_ = raised ? &raised : nullptr;
    IndexFeatures();
    WalkRecords();
    FinishAngularClosure();
    RepeatFindings();
    ChainFindings();
    GatherFeatureLists();
    table_ = nullptr;
    // What the walk alone needed goes now, beside the conversion, not after it.
    traverses_.Release();
    backsights_.Release();
    if (raised_) HandOver();
    raised_ = nullptr;
  }

  // What needs the run's taped measurements.
  JobSurvey Finish(const ConversionResult& converted) {
    table_ = &converted.features;
    for (const MarkedNote& note : converted.notes)
      survey_.notes.push_back({note.record, note.text});
    TapedSetups();
    FeatureFindings();
    table_ = nullptr;
    return std::move(survey_);
  }

 private:
  static constexpr std::int32_t kNone = -1;

  // Per raw point number: the last entry of the point (the one whose texts the
  // conversion's lookup leaves) and whether any entry of it is taped; and the taped
  // entries in the file's order, for their setups once the run has measured them.
  void IndexFeatures() {
    const FeatureTable& table = *table_;
    std::vector<bool> taped(table.slots.size(), false);
    for (std::size_t slot = 1; slot < table.slots.size() && slot <= table.FeatureCount; ++slot) {
      taped[slot] = IsTaped(table.slots[slot].FeatureDesc());
      if (taped[slot] && slot >= 3 && slot < table.FeatureCount) taped_slots_.push_back(slot);
    }
    const FeatureIndex index(table);
    last_slot_.assign(dense_.size(), 0);
    taped_point_.assign(dense_.size(), false);
    for (std::size_t p = 0; p < dense_.size(); ++p) {
      const auto slots = index.Slots(static_cast<std::uint16_t>(p));
      if (slots.empty()) continue;
      last_slot_[p] = slots.back();
      for (const std::uint32_t slot : slots) {
        if (taped[slot]) taped_point_[p] = true;
      }
    }
  }

  // ---- points --------------------------------------------------------------------

  SurveyPoint* Point(std::int64_t number) {
    const std::int32_t i = IndexOf(number);
    return i == kNone ? nullptr : &survey_.points[static_cast<std::size_t>(i)];
  }

  std::int32_t IndexOf(std::int64_t number) const {
    if (number >= 0 && static_cast<std::size_t>(number) < dense_.size()) {
      return dense_[static_cast<std::size_t>(number)];
    }
    const auto it = sparse_.find(number);
    return it == sparse_.end() ? kNone : it->second;
  }

  SurveyPoint& AddPoint(std::int64_t number, const Coordinates& at, int frame, std::size_t record) {
    const auto i = static_cast<std::int32_t>(survey_.points.size());
    if (number >= 0 && static_cast<std::size_t>(number) < dense_.size()) {
      dense_[static_cast<std::size_t>(number)] = i;
    } else {
      sparse_[number] = i;
    }
    SurveyPoint& p = survey_.points.emplace_back();
    p.number = number;
    p.at = at;
    p.frame = frame;
    p.record = record;
    Describe(p);
    repeats_.emplace_back().first_record = record;
    return p;
  }

  // The point's description, comment and code from its last entry in the feature
  // table, as the conversion's lookup leaves them.
  void Describe(SurveyPoint& p) const {
    if (p.number < 0 || static_cast<std::size_t>(p.number) >= last_slot_.size()) return;
    const std::uint32_t slot = last_slot_[static_cast<std::size_t>(p.number)];
    if (slot == 0) return;
    DescribeFrom(p, table_->slots[slot]);
  }

  void DescribeFrom(SurveyPoint& p, const FeatureEntry& e) const {
    p.has_feature = true;
    p.description = std::string(e.FeatureDesc());
    p.comment = std::string(e.FeatureComment());
    p.code = RemoveAll(CleanDescription(e.FeatureDesc(), run_.CurveCode), kTapeWord);
    p.taped = IsTaped(e.FeatureDesc());
  }

  // ---- the walk ------------------------------------------------------------------

  // Whether a record's type (its first byte) is one the walk keeps a shot of.
  static bool IsShotType(std::uint8_t type) {
    return type == kBacksightDirection || type == kBacksightDistance || type == kTraverseShot ||
           type == kSideshot;
  }

  void WalkRecords() {
    const RawFile raw(raw_);
    const std::size_t count = raw.RecordCount();
    // The setups and each setup's shots are counted from the records' types before they
    // are stored, so that a job of a million shots is held once, without the slack of
    // growing vectors.
    std::size_t setups = 0, sightings = 0;
    for (std::size_t n = 0; n < count; ++n) {
      setups += raw_[n * kRawRecordSize] == kSetup;
      sightings += IsShotType(raw_[n * kRawRecordSize]);
    }
    survey_.setups.reserve(setups + taped_slots_.size());  // the taped setups follow
    // The points too: a record's point number has 16 bits, so the records name at most
    // 65,536 points; the taped ones follow. (Reserved memory the points never reach is
    // never touched.)
    const std::size_t points = std::min(setups + sightings, dense_.size()) + taped_slots_.size();
    survey_.points.reserve(points);
    repeats_.reserve(points);
    for (std::size_t n = 0; n < count; ++n) {
      const RawValues r = raw.Values(n);
      const std::size_t record = n + 1;
      switch (r.RecType) {
        case kSetup: {
          Setup(r, record);
          if (!options_.keep_shots) break;
          std::size_t shots = 0;
          for (std::size_t m = n + 1; m < count && raw_[m * kRawRecordSize] != kSetup; ++m) {
            shots += IsShotType(raw_[m * kRawRecordSize]);
          }
          survey_.setups.back().shots.reserve(shots);
          break;
        }
        case kBacksightDirection:
        case kBacksightDistance: Backsight(r, record); break;
        case kTraverseShot:
        case kSideshot: Shot(r, record); break;
        default: break;  // notes, settings, deleted records: no geometry
      }
    }
  }

  SurveySetup* Current() {
    return current_ == kNone ? nullptr : &survey_.setups[static_cast<std::size_t>(current_)];
  }

  void Setup(const RawValues& r, std::size_t record) {
    FinishAngularClosure();
    SurveySetup& s = survey_.setups.emplace_back();
    current_ = static_cast<std::int32_t>(survey_.setups.size() - 1);
    oriented_ = false;
    s.record = record;
    s.station = r.PointNo;
    s.instrument_height = r.height;
    if (SurveyPoint* at = Point(s.station)) {
      at->station = true;
      s.frame = at->frame;
      if (closing_ && closing_->point == s.station) {
        angular_ = AngularCheck{*closing_, current_, {}, {}};
      }
    } else {
      const bool first = survey_.frames.empty();
      const int frame = static_cast<int>(survey_.frames.size()) + 1;
      survey_.frames.push_back({frame, s.station, record});
      frame_lengths_.push_back(0);
      frame_starts_.push_back(s.station);
      s.frame = frame;
      AddPoint(s.station, options_.start, frame, 0).station = true;
      if (!first) {
        Raise(FindingKind::kSetupNotObserved, false, {s.station}, {record},
              {static_cast<double>(frame)});
      }
    }
    closing_.reset();
  }

  void Backsight(const RawValues& r, std::size_t record) {
    SurveySetup* s = Current();
    if (!s) return;  // a backsight before any setup has no station
    const bool with_distance = r.RecType == kBacksightDistance;
    SurveyShot measured;
    measured.record = record;
    measured.purpose = ShotPurpose::kBacksight;
    measured.target = r.PointNo;
    measured.target_height = r.height;
    measured.horizontal_angle = r.horz.decimal;
    measured.zenith_angle = with_distance ? r.vert.decimal : 0;
    measured.slope_distance = with_distance ? r.distance : 0;
    measured.has_distance = with_distance;
    if (options_.keep_shots) s->shots.push_back(measured);
    const std::int64_t station = s->station;
    const int frame = s->frame;
    const double ih = s->instrument_height;

    if (with_distance) {
      if (r.distance < kShortBacksight) {
        Raise(FindingKind::kShortBacksight, false, {station, measured.target}, {record},
              {r.distance, kShortBacksight});
      }
      LowZenith(r, station, record);
    }

    const SurveyPoint* at = Point(station);
    const SurveyPoint* target = Point(measured.target);
    if (!oriented_) {
      oriented_ = true;
      s->backsight = measured.target;
      if (target && target->frame == frame && measured.target != station) {
        s->orientation =
            NormalizedDegrees(AzimuthBetween(at->at, target->at) - measured.horizontal_angle);
      } else {
        const bool frame_start = at->record == 0 && survey_.frames[frame - 1].record == s->record;
        s->orientation = NormalizedDegrees(options_.start_azimuth - measured.horizontal_angle);
        if (!frame_start || (frame > 1 && target)) {
          Raise(FindingKind::kUncheckedBacksight, true, {station, measured.target}, {record},
                {target ? static_cast<double>(target->frame) : 0.0, static_cast<double>(frame),
                 options_.start_azimuth})
              .reason = frame_start                  ? UncheckedReason::kOtherFrameStart
                        : !target                    ? UncheckedReason::kNoCoordinates
                        : measured.target == station ? UncheckedReason::kSightsStation
                                                     : UncheckedReason::kOtherFrame;
        }
      }
    }
    NoteAngularReading(measured);
    if (!with_distance) return;

    const ReducedShot reduced = ReduceShot(measured.slope_distance, measured.zenith_angle);
    const double dz = ih + reduced.vertical - measured.target_height;
    if (!target) {
      const double azimuth = s->orientation + measured.horizontal_angle;
      AddPoint(measured.target, ShotTarget(at->at, ih, azimuth, reduced, measured.target_height),
               frame, record);
    } else if (target->frame == frame && measured.target != station) {
      const double between = HorizontalDistanceBetween(at->at, target->at);
      const double apart = std::fabs(reduced.horizontal - between);
      if (apart > options_.backsight_distance_tolerance) {
        Raise(FindingKind::kBacksightDistance, false, {station, measured.target},
              {record, target->record},
              {reduced.horizontal, between, apart, options_.backsight_distance_tolerance});
      }
    }
    Reciprocal(backsights_, traverses_, station, measured.target,
               {record, reduced.horizontal, measured.zenith_angle, dz});
  }

  void Shot(const RawValues& r, std::size_t record) {
    SurveySetup* s = Current();
    if (!s) return;  // a shot before any setup has no station
    // The record of a taped point carries the tape's measurement, not a sighting: the
    // point takes its place from its synthetic setup after the walk.
    if (taped_point_[r.PointNo]) return;
    const bool traverse = r.RecType == kTraverseShot;
    SurveyShot measured;
    measured.record = record;
    measured.purpose = traverse ? ShotPurpose::kTraverse : ShotPurpose::kSideshot;
    measured.target = r.PointNo;
    measured.target_height = r.height;
    measured.horizontal_angle = r.horz.decimal;
    measured.zenith_angle = r.vert.decimal;
    measured.slope_distance = r.distance;
    measured.has_distance = true;
    if (options_.keep_shots) s->shots.push_back(measured);
    const std::int64_t station = s->station;
    const int frame = s->frame;
    const double ih = s->instrument_height;
    const double orientation = s->orientation;
    LowZenith(r, station, record);
    NoteAngularReading(measured);

    const ReducedShot reduced = ReduceShot(measured.slope_distance, measured.zenith_angle);
    const double azimuth = NormalizedDegrees(orientation + measured.horizontal_angle);
    const Coordinates from = Point(station)->at;
    const Coordinates landed = ShotTarget(from, ih, azimuth, reduced, measured.target_height);
    const std::size_t frame_slot = static_cast<std::size_t>(frame - 1);
    if (traverse) frame_lengths_[frame_slot] += reduced.horizontal;

    const std::int32_t known = IndexOf(measured.target);
    if (known == kNone) {
      AddPoint(measured.target, landed, frame, record);
    } else {
      const SurveyPoint& p = survey_.points[static_cast<std::size_t>(known)];
      if (p.frame == frame) {
        if (traverse) {
          Closure(station, p, landed, azimuth, record);
        } else {
          Repeat& repeat = repeats_[static_cast<std::size_t>(known)];
          ++repeat.count;
          const double apart = DistanceBetween(p.at, landed);
          if (repeat.count == 2 || apart > repeat.farthest) {
            repeat.farthest = apart;
            repeat.farthest_record = record;
          }
        }
      }
    }
    if (traverse) {
      Reciprocal(traverses_, backsights_, station, measured.target,
                 {record, reduced.horizontal, measured.zenith_angle,
                  ih + reduced.vertical - measured.target_height});
    }
  }

  void LowZenith(const RawValues& r, std::int64_t station, std::size_t record) {
    // The conversion flags a zenith whose whole degrees are below 10.
    if (r.vert.degrees >= kLowZenithDegrees) return;
    const RawRecord whole = RawFile(raw_).Record(record - 1);
    auto texts = std::make_shared<FindingTexts>();
    texts->name = std::string(Trimmed(whole.vert.text()));
    Raise(FindingKind::kLowZenith, false, {station, r.PointNo}, {record}, {kLowZenithDegrees})
        .texts = std::move(texts);
  }

  // ---- reciprocal shots ----------------------------------------------------------

  // `mine` holds this kind's shots by (station, target), `theirs` the other kind's.
  void Reciprocal(ShotPairs<ReciprocalEnd>& mine, ShotPairs<ReciprocalEnd>& theirs,
                  std::int64_t from, std::int64_t to, ReciprocalEnd end) {
    if (from == to) return;
    mine.Add(PairKey(from, to), end);
    ReciprocalEnd* other = theirs.Find(PairKey(to, from));
    if (!other || other->compared) return;
    ReciprocalEnd& there = *other;
    there.compared = true;
    // Named in the order the two shots were taken.
    const bool there_first = there.record < end.record;
    const ReciprocalEnd& first = there_first ? there : end;
    const ReciprocalEnd& second = there_first ? end : there;
    const std::int64_t a = there_first ? to : from;
    const std::int64_t b = there_first ? from : to;
    const double distances = std::fabs(first.horizontal - second.horizontal);
    const double seconds = std::fabs(first.zenith + second.zenith - 180.0) * 3600.0;
    const double elevations = std::fabs(first.elevation_difference + second.elevation_difference);
    // Most pairs agree: their names are written only for a pair that raises a finding.
    if (distances <= options_.reciprocal_distance_tolerance &&
        seconds <= options_.reciprocal_zenith_seconds &&
        elevations <= options_.reciprocal_elevation_tolerance) {
      return;
    }
    if (distances > options_.reciprocal_distance_tolerance) {
      Raise(
          FindingKind::kReciprocalDistance, false, {a, b}, {first.record, second.record},
          {first.horizontal, second.horizontal, distances, options_.reciprocal_distance_tolerance});
    }
    if (seconds > options_.reciprocal_zenith_seconds) {
      Raise(FindingKind::kReciprocalZenith, false, {a, b}, {first.record, second.record},
            {seconds, options_.reciprocal_zenith_seconds});
    }
    if (elevations > options_.reciprocal_elevation_tolerance) {
      Raise(FindingKind::kReciprocalElevation, false, {a, b}, {first.record, second.record},
            {first.elevation_difference, second.elevation_difference, elevations,
             options_.reciprocal_elevation_tolerance});
    }
  }

  // ---- traverse closure ----------------------------------------------------------

  void Closure(std::int64_t station, const SurveyPoint& known, const Coordinates& landed,
               double azimuth, std::size_t record) {
    const std::size_t frame_slot = static_cast<std::size_t>(known.frame - 1);
    const double length = frame_lengths_[frame_slot];
    const std::int64_t start = frame_starts_[frame_slot];
    const double dn = landed.northing - known.at.northing;
    const double de = landed.easting - known.at.easting;
    const double dz = landed.elevation - known.at.elevation;
    const double linear = std::hypot(dn, de);
    const double precision = linear > 0 ? length / linear : std::numeric_limits<double>::infinity();
    const bool worse = precision < options_.closure_precision;
    Raise(FindingKind::kClosure, !worse, {start, known.number}, {record, known.record},
          {dn, de, dz, length, precision, options_.closure_precision});
    frame_lengths_[frame_slot] = 0;
    frame_starts_[frame_slot] = known.number;
    closing_ = ClosingLeg{known.number, station, azimuth, record};
  }

  struct AngularCheck {
    ClosingLeg leg;
    std::int32_t setup = kNone;
    std::optional<SurveyShot> to_last_station;  // the first shot back to the leg's start
    std::optional<SurveyShot> to_known;         // the first shot to another known point
  };

  void NoteAngularReading(const SurveyShot& shot) {
    if (!angular_ || angular_->setup != current_) return;
    if (shot.target == angular_->leg.from) {
      if (!angular_->to_last_station) angular_->to_last_station = shot;
      return;
    }
    const SurveyPoint* p = Point(shot.target);
    const SurveyPoint* at = Point(angular_->leg.point);
    if (!angular_->to_known && p && at && p->frame == at->frame && p->record < shot.record &&
        shot.target != angular_->leg.point) {
      angular_->to_known = shot;
    }
  }

  // The circle's orientation carried along the traverse (the closing shot's azimuth
  // turned round, less the reading back to its station) against the one the known
  // point gives.
  void FinishAngularClosure() {
    if (!angular_) return;
    const AngularCheck check = std::move(*angular_);
    angular_.reset();
    if (!check.to_last_station || !check.to_known) return;
    const SurveyPoint* at = Point(check.leg.point);
    const SurveyPoint* known = Point(check.to_known->target);
    const double carried = check.leg.azimuth + 180.0 - check.to_last_station->horizontal_angle;
    const double given = AzimuthBetween(at->at, known->at) - check.to_known->horizontal_angle;
    const double seconds = SignedDegrees(carried - given) * 3600.0;
    const SurveySetup& s = survey_.setups[static_cast<std::size_t>(check.setup)];
    Raise(FindingKind::kAngularClosure, true, {check.leg.point, known->number, check.leg.from},
          {s.record, check.to_known->record, check.leg.record}, {seconds});
  }

  // ---- taped points --------------------------------------------------------------

  // As the taped pass builds them: the instrument on the entry before the taped one in
  // the point-feature file, the backsight on the entry before that at 0 degrees, the
  // point at the tape's direction and distance, level.
  void TapedSetups() {
    const FeatureTable& table = *table_;
    for (const std::size_t i : taped_slots_) {
      const FeatureEntry& entry = table.slots[i];
      SurveySetup& s = survey_.setups.emplace_back();
      s.shots.reserve(2);  // the backsight and the tape
      s.synthetic = true;
      s.station = table.slots[i - 1].FeaturePt;
      s.backsight = table.slots[i - 2].FeaturePt;
      SurveyShot& bs = s.shots.emplace_back();
      bs.purpose = ShotPurpose::kBacksight;
      bs.target = *s.backsight;
      const bool measured = i < table.TapeAngle.size() && !table.TapeAngle[i].empty();
      SurveyShot& tape = s.shots.emplace_back();
      tape.purpose = ShotPurpose::kSideshot;
      tape.target = entry.FeaturePt;
      tape.taped = true;
      tape.zenith_angle = 90;
      if (measured) {
        tape.horizontal_angle = std::stod(std::string(Trimmed(table.TapeAngle[i].Text())));
        tape.slope_distance = i < table.TapeDist.size() ? table.TapeDist[i] : 0;
        tape.has_distance = true;
      }
      const SurveyPoint* station = Point(s.station);
      const SurveyPoint* backsight = Point(*s.backsight);
      if (!station) continue;
      s.frame = station->frame;
      if (backsight && backsight->frame == station->frame) {
        s.orientation = AzimuthBetween(station->at, backsight->at);
      }
      if (!measured || Point(entry.FeaturePt)) continue;
      const SurveyShot t = tape;
      const Coordinates from = station->at;
      const int frame = station->frame;
      const double orientation = s.orientation;
      SurveyPoint& p = AddPoint(
          t.target, ShotTarget(from, 0, orientation + t.horizontal_angle, {t.slope_distance, 0}, 0),
          frame, 0);
      DescribeFrom(p, entry);
    }
  }

  // ---- findings over the whole job -----------------------------------------------

  void RepeatFindings() {
    for (std::size_t i = 0; i < repeats_.size(); ++i) {
      const Repeat& r = repeats_[i];
      if (r.count < 2) continue;
      const SurveyPoint& p = survey_.points[i];
      const bool beyond = r.farthest > options_.duplicate_tolerance;
      Raise(beyond ? FindingKind::kDuplicatePoint : FindingKind::kCheckShot, !beyond, {p.number},
            {r.first_record, r.farthest_record},
            {static_cast<double>(r.count), r.farthest, options_.duplicate_tolerance});
    }
  }

  void ChainFindings() {
    const FeatureTable& table = *table_;
    ForEachChain(table, run_.CurveCode, nullptr, [&](const ChainView& view) {
      SurveyChain& chain = survey_.chains.emplace_back();
      chain.name = std::string(view.name) + run_.RunSuffix;
      chain.code = std::string(view.code);
      chain.ended = view.ended;
      chain.closed = view.closed && !view.ended;
      for (std::size_t i = 0; i < view.PointCount(); ++i) {
        chain.points.push_back(table.slots[view.PointSlot(i)].FeaturePt);
      }
      if (view.closing_slot != 0) chain.points.push_back(table.slots[view.closing_slot].FeaturePt);

      std::vector<std::int64_t> missing;
      for (std::size_t i = 0; i < chain.points.size(); ++i) {
        const std::int64_t pt = chain.points[i];
        if (!Point(pt) && (i + 1 < chain.points.size() || !chain.closed)) missing.push_back(pt);
      }
      const bool one_point = view.PointCount() == 1 && view.closing_slot == 0;
      const bool without_end = !one_point && !chain.ended && !chain.closed;
      // The chain's name and code, shared by its findings.
      std::shared_ptr<const FindingTexts> names;
      if (!missing.empty() || one_point || without_end) {
        names = std::make_shared<const FindingTexts>(FindingTexts{chain.name, chain.code, {}});
      }
      for (const std::int64_t pt : missing) {
        Raise(FindingKind::kChainPointNotObserved, false, {pt}, {}).texts = names;
      }
      if (one_point) {
        Raise(FindingKind::kChainOfOnePoint, false, {chain.points.front()}, {}).texts = names;
      } else if (without_end) {
        Raise(FindingKind::kChainWithoutEnd, true, {chain.points.front(), chain.points.back()}, {})
            .texts = names;
      }
    });
  }

  // The points without an entry in the point-feature file and the entries no record
  // observed, gathered on the walk's thread. The taped points that come after the walk
  // all have their entry, and take theirs off the unobserved list (FeatureFindings).
  void GatherFeatureLists() {
    const FeatureTable& table = *table_;
    for (const SurveyPoint& p : survey_.points) {
      if (!p.has_feature) without_feature_.push_back(p.number);
    }
    const std::size_t count = table.FeatureCount > 0 ? table.FeatureCount - 1 : 0;
    for (std::size_t slot = 1; slot <= count && slot < table.slots.size(); ++slot) {
      const FeatureEntry& e = table.slots[slot];
      if (e.FeaturePtBlank) continue;
      // A second feature (point + 100000, right after its point) is no point of its own.
      if (e.FeaturePt > 100000 && table.slots[slot - 1].FeaturePt + 100000 == e.FeaturePt) {
        continue;
      }
      if (!Point(e.FeaturePt)) unobserved_.push_back(e.FeaturePt);
    }
  }

  void FeatureFindings() {
    if (!without_feature_.empty()) {
      Raise(Finding::Of(FindingKind::kPointWithoutFeature, true, without_feature_, {}));
    }
    std::erase_if(unobserved_, [this](std::int64_t pt) { return Point(pt) != nullptr; });
    if (!unobserved_.empty()) {
      Raise(Finding::Of(FindingKind::kFeatureNotObserved, true, unobserved_, {}));
    }
  }

  // ---- findings ------------------------------------------------------------------

  // A finding raised with the figures of its sentence, numbered in the order of the list
  // (its number is final at once: the list only grows).
  Finding& Raise(FindingKind kind, bool information, std::initializer_list<std::int64_t> points,
                 std::initializer_list<std::size_t> records,
                 std::initializer_list<double> figures = {}) {
    Finding& raised = Raise(Finding::Of(kind, information, {points.begin(), points.size()},
                                        {records.begin(), records.size()}));
    std::copy_n(figures.begin(), std::min(figures.size(), raised.figures.size()),
                raised.figures.begin());
    return raised;
  }
  Finding& Raise(Finding finding) {
    // A block full of findings, each finished by now, is handed over as the next one
    // comes.
    const std::size_t count = survey_.findings.size();
    if (raised_ && count > handed_ && count % FindingList::kBlock == 0) HandOver();
    Finding& raised = survey_.findings.push_back(std::move(finding));
    raised.number = static_cast<int>(survey_.findings.size());
    return raised;
  }

  // The findings raised so far to what shows them, and, when nothing else reads them,
  // out of the list.
  void HandOver() {
    (*raised_)(survey_.findings);
    handed_ = survey_.findings.size();
    if (!options_.keep_findings) survey_.findings.Forget(handed_);
  }

  std::span<const std::uint8_t> raw_;
  const FeatureTable* table_ = nullptr;  // the table of the phase running
  const FindingsRaised* raised_ = nullptr;  // during the walk, when it hands findings over
  std::size_t handed_ = 0;                  // findings handed over
  const RunOptions& run_;
  const CheckOptions& options_;
  std::vector<std::uint32_t> last_slot_;       // by raw point number; 0: no entry
  std::vector<bool> taped_point_;              // by raw point number
  std::vector<std::size_t> taped_slots_;       // the taped entries past the first two, in order
  std::vector<std::int64_t> without_feature_;  // points without a point-feature entry
  std::vector<std::int64_t> unobserved_;       // entries no observation reached (yet)

  JobSurvey survey_;
  std::vector<std::int32_t> dense_;  // point index by point number, for raw numbers
  std::unordered_map<std::int64_t, std::int32_t> sparse_;  // the other numbers
  std::vector<Repeat> repeats_;                            // by point index
  std::vector<double> frame_lengths_;       // per frame: traverse length since its last closure
  std::vector<std::int64_t> frame_starts_;  // per frame: where that traverse began
  ShotPairs<ReciprocalEnd> traverses_, backsights_;
  std::int32_t current_ = kNone;  // the setup in force
  bool oriented_ = false;         // its circle has been oriented
  std::optional<ClosingLeg> closing_;
  std::optional<AngularCheck> angular_;
};

JobCheck::JobCheck(std::span<const std::uint8_t> raw, const RunOptions& run,
                   const CheckOptions& options)
    : checker_(std::make_unique<Checker>(raw, run, options)) {}

JobCheck::~JobCheck() = default;

void JobCheck::Walk(const FeatureTable& table, const FindingsRaised& raised) {
  checker_->Walk(table, raised);
}

JobSurvey JobCheck::Finish(const ConversionResult& converted) {
  return checker_->Finish(converted);
}

JobSurvey CheckJob(std::span<const std::uint8_t> raw, const ConversionResult& converted,
                   const RunOptions& run, const CheckOptions& options) {
  JobCheck check(raw, run, options);
  check.Walk(converted.features);
  return check.Finish(converted);
}

}  // namespace polnex
