#pragma once
// The job as the field crew measured it: every setup and shot of the raw file reduced
// to local coordinates, the chains through the points, and the field mistakes the
// geometry reveals (findings). Pure like the conversion core: the decoded records and
// the feature table in, this out; no file system, no toolkit. Nothing here changes a
// byte of the OBS, TRV or point-feature outputs.
//
// Conventions: angles are decimal degrees; horizontal angles are clockwise circle
// readings and azimuths run clockwise from north; a setup's orientation is the azimuth
// of its circle's zero, so a shot's azimuth is orientation + reading (mod 360).
// Northing, easting and elevation are in the job's unit, as the distances are.
//
// Point numbers are the data collector's (a taped point's number is its .pf entry's).
// Raw record numbers count from 1, in the raw file's order.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace polnex {

struct Coordinates {
  double northing = 0;
  double easting = 0;
  double elevation = 0;
};

// The tolerances of the checks, in the job's unit (angles in seconds), and where the
// job's first frame is placed.
struct CheckOptions {
  Coordinates start{5000, 5000, 100};  // the first setup's station
  double start_azimuth = 0;            // the azimuth of the first backsight's direction
  double duplicate_tolerance = 0.10;   // one point observed twice
  double reciprocal_distance_tolerance = 0.05;
  double reciprocal_zenith_seconds = 30;  // the two zeniths' sum against 180 degrees
  double reciprocal_elevation_tolerance = 0.10;
  double backsight_distance_tolerance = 0.05;
  double closure_precision = 10000;  // a traverse closing worse than 1:N is a finding
  // Every measured shot kept in its setup, for what draws or exports the job. A run
  // whose survey serves its findings alone leaves them out: the checks themselves are
  // made as the records come, and a job of a million shots then keeps only its points.
  bool keep_shots = true;
  // Every finding kept in the survey's list. A run that shows the walk's findings as
  // they are handed over (JobCheck::Walk's `raised`) and reads them nowhere else leaves
  // those out once handed over: a job raising hundreds of thousands then never holds
  // them all at once. The list still counts and numbers them all.
  bool keep_findings = true;
};

enum class ShotPurpose { kBacksight, kTraverse, kSideshot };

// One shot of a setup, as measured (the LandXML RawObservation).
struct SurveyShot {
  std::size_t record = 0;  // its raw record (0 for a taped point's synthetic shot)
  ShotPurpose purpose = ShotPurpose::kSideshot;
  std::int64_t target = 0;
  double target_height = 0;
  double horizontal_angle = 0;  // circle reading
  double zenith_angle = 0;      // 0 when the record has none (a direction-only backsight)
  double slope_distance = 0;    // 0 when the record has none
  bool has_distance = false;
  bool taped = false;  // the tape's shot of a synthetic setup
};

struct SurveySetup {
  std::size_t record = 0;  // its raw record (0 for a taped point's synthetic setup)
  std::int64_t station = 0;
  double instrument_height = 0;
  int frame = 0;
  bool synthetic = false;                 // a taped point's setup, built by the taped pass
  std::optional<std::int64_t> backsight;  // the backsight point, when the setup has one
  double orientation = 0;                 // azimuth of the circle's zero
  std::vector<SurveyShot> shots;          // in record order, the backsight included (none without
                                          // CheckOptions::keep_shots; a taped setup's always)
};

struct SurveyPoint {
  std::int64_t number = 0;
  Coordinates at;
  int frame = 0;
  std::size_t record = 0;  // the record that gave it coordinates (0: the frame's start)
  bool station = false;    // some setup stands on it
  bool taped = false;
  bool has_feature = false;  // the point-feature file has an entry of it
  // Its entry's description (markers included) and comment, as the .pf holds them
  // (single-byte Windows-1252 text).
  std::string description;
  std::string comment;
  std::string code;  // the feature code: the description without chain and curve markers
};

struct SurveyChain {
  std::string name;  // as the OBS file names it, suffix included
  std::string code;
  std::vector<std::int64_t> points;  // in the chain's order; a closed chain's first again
  bool closed = false;
  bool ended = false;  // an end marker ("-CODE") stops it
};

struct SurveyNote {
  std::size_t record = 0;  // the note marker's raw record
  std::string text;        // single-byte, as the notes file holds it
};

enum class FindingKind : std::uint8_t {
  kSetupNotObserved,  // a setup on a point no earlier observation reached
  kDuplicatePoint,    // one point observed at places further apart than the tolerance
  kCheckShot,         // the same, within the tolerance (information)
  kReciprocalDistance,
  kReciprocalZenith,
  kReciprocalElevation,
  kBacksightDistance,
  kClosure,  // information when within the precision, a finding when worse
  kAngularClosure,
  kShortBacksight,  // the conversion's own flags: a backsight shorter than 10
  kLowZenith,       // and a zenith angle below 10 degrees
  kChainPointNotObserved,
  kChainOfOnePoint,
  kChainWithoutEnd,      // information
  kPointWithoutFeature,  // information
  kFeatureNotObserved,   // information
  kUncheckedBacksight,   // information: nothing to check a backsight against
};

// Why a backsight could not be checked.
enum class UncheckedReason : std::uint8_t {
  kNoCoordinates,    // its point has none yet
  kSightsStation,    // it sights the station itself
  kOtherFrame,       // its point lies in another frame
  kOtherFrameStart,  // the same, from the setup that starts a new frame
};

// The texts a few findings name: a chain's name and code, a zenith angle as the raw
// file holds it, a list of more points than a finding keeps in itself.
struct FindingTexts {
  std::string name;
  std::string code;
  std::vector<std::int64_t> points;
};

// A finding as the check raised it: what kind, the points and raw records it names and
// the figures measured (with the tolerance they were held against). Its plain sentence
// is written from these only when it is shown (FindingText in finding_text.h): a large
// job may raise hundreds of thousands of findings, and most are only counted.
struct Finding {
  static constexpr std::size_t kFew = 3;  // points and records kept in the finding itself

  int number = 0;  // 1, 2, 3 ... in the order of the list
  FindingKind kind = FindingKind::kSetupNotObserved;
  bool information = false;  // legal and listed, not a mistake
  std::uint8_t point_count = 0;
  std::uint8_t record_count = 0;
  UncheckedReason reason = UncheckedReason::kNoCoordinates;
  std::array<std::int64_t, kFew> few_points{};
  std::array<std::size_t, kFew> few_records{};
  // The figures of its sentence, in the order the sentence names them (finding_text.cpp).
  std::array<double, 6> figures{};
  std::shared_ptr<const FindingTexts> texts;  // null when it names no text

  // The points it names (more than three come from its texts), and its raw records.
  std::span<const std::int64_t> Points() const {
    if (texts && !texts->points.empty()) return texts->points;
    return {few_points.data(), point_count};
  }
  std::span<const std::size_t> Records() const { return {few_records.data(), record_count}; }

  // A finding of that kind naming those points and records (the first three records).
  static Finding Of(FindingKind kind, bool information, std::span<const std::int64_t> points,
                    std::span<const std::size_t> records);
};

// The findings in order, kept in blocks of a few thousand: a large job's list grows to
// hundreds of thousands without ever being copied into a larger array, and goes again
// in a few frees. The blocks at its front can be forgotten once what shows the findings
// has them: the list then holds the findings from kept_from() on, numbered as before.
class FindingList {
 public:
  static constexpr std::size_t kBlock = 4096;

  template <typename List, typename Item>
  class Iterator {
   public:
    Iterator(List* list, std::size_t at) : list_(list), at_(at) {}
    Item& operator*() const { return (*list_)[at_]; }
    Item* operator->() const { return &(*list_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    List* list_;
    std::size_t at_;
  };
  using iterator = Iterator<FindingList, Finding>;
  using const_iterator = Iterator<const FindingList, const Finding>;

  std::size_t size() const { return size_; }  // forgotten findings included
  bool empty() const { return size_ == 0; }
  std::size_t kept_from() const { return kept_from_; }  // the first finding still held
  // Only a finding from kept_from() on may be asked for.
  Finding& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  const Finding& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  Finding& front() { return (*this)[kept_from_]; }
  const Finding& front() const { return (*this)[kept_from_]; }
  Finding& back() { return (*this)[size_ - 1]; }
  const Finding& back() const { return (*this)[size_ - 1]; }
  iterator begin() { return {this, kept_from_}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, kept_from_}; }
  const_iterator end() const { return {this, size_}; }

  Finding& push_back(Finding finding) {
    if (size_ == blocks_.size() * kBlock) {
      // The first block grows as a short list does (to kBlock at most, doubling); the
      // later ones are whole at once.
      blocks_.emplace_back().reserve(blocks_.size() > 1 ? kBlock : 0);
    }
    ++size_;
    return blocks_.back().emplace_back(std::move(finding));
  }
  Finding& emplace_back(Finding finding) { return push_back(std::move(finding)); }
  void clear() {
    blocks_.clear();
    size_ = 0;
    kept_from_ = 0;
  }
  // Frees the whole blocks of the findings before `upto`.
  void Forget(std::size_t upto) {
    for (std::size_t block = kept_from_ / kBlock; block < std::min(upto, size_) / kBlock; ++block) {
      std::vector<Finding>().swap(blocks_[block]);
      kept_from_ = (block + 1) * kBlock;
    }
  }
  // `finding` may be one of the list's own: it is copied before the list is emptied.
  void assign(std::size_t count, const Finding& finding) {
    const Finding copy = finding;
    clear();
    for (std::size_t i = 0; i < count; ++i) push_back(copy);
  }

 private:
  std::vector<std::vector<Finding>> blocks_;
  std::size_t size_ = 0;
  std::size_t kept_from_ = 0;
};

// What is handed the findings raised so far: the survey's list, numbered as the survey
// numbers it, where those past the ones handed over last time are new.
using FindingsRaised = std::function<void(const FindingList&)>;

struct SurveyFrame {
  int index = 0;
  std::int64_t first_station = 0;
  std::size_t record = 0;  // the setup that started it
};

struct JobSurvey {
  std::vector<SurveyPoint> points;  // in the order they got coordinates
  std::vector<SurveySetup> setups;  // in record order; synthetic taped setups last
  std::vector<SurveyFrame> frames;
  std::vector<SurveyChain> chains;
  std::vector<SurveyNote> notes;
  FindingList findings;

  // The point of that number, or null: a look through the points, for a few lookups.
  // What looks up many points builds its own index of them (a job's check keeps none:
  // nothing it shows needs one).
  const SurveyPoint* Find(std::int64_t number) const;
};

}  // namespace polnex
