/*
 * Turns a recorded drive into a checksummed byte blob and back, and works out the car's pose at a
 * given time. Encode appends through Writer and Decode takes back through Reader; the fields carry
 * no tags, so both must go through them in the same order. The blob is a four-byte mark, a
 * two-byte version, the body and a four-byte checksum of all before it. Decode checks these outer
 * parts before it reads the body. PoseAt and SecondsSinceRelease both count time from ReleaseStep,
 * the first step the car was let go.
 */
#include "flow/run_recording.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace tarmac {

namespace {

constexpr char kMagic[4] = {'T', 'R', 'U', 'N'};
// Bounds a damaged header cannot pass: a day of frames and steps, far beyond any race.
constexpr std::uint64_t kMaxFrames = 24ull * 3600 * 240;
constexpr std::uint64_t kMaxSteps = 24ull * 3600 * 200;

// Flags of one encoded step: which inputs changed since the step before, and the held ones.
enum StepBits : std::uint8_t {
  // These values are written into stored blobs, so changing one calls for a new kVersion. Bits 6
  // and 7 stay clear, and Decode refuses a step that has either set.
  kSteerChanged = 1 << 0,
  kForwardChanged = 1 << 1,
  kReverseChanged = 1 << 2,
  kHandbrake = 1 << 3,
  kShift = 1 << 4,
  kHeld = 1 << 5,
};

// 32-bit FNV-1a: XOR first, then multiply, wrapping at 32 bits. Blobs already stored carry its
// result, so the order and both constants are part of the format.
std::uint32_t Fnv1a(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

class Writer {
 public:
  std::vector<std::uint8_t> bytes;
  void U8(std::uint8_t v) { bytes.push_back(v); }
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  // Little-endian on every machine the game runs on; the value's own bytes keep it exact.
  template <class T>
  void Fixed(T v) {
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    Raw(b, sizeof(T));
  }
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02. Zero still takes one byte.
  void Varint(std::uint64_t v) {
    while (v >= 0x80) {
      U8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<std::uint8_t>(v));
  }
  // Zigzag: the sign moves to the lowest bit, so small negatives stay short. -1 becomes 1 and 1
  // becomes 2, one byte each, where a plain -1 would take ten.
  void Signed(std::int64_t v) { Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
  void String(const std::string& s) {
    Varint(s.size());
    Raw(s.data(), s.size());
  }
};

// Reads from bytes it does not own, which must outlive it. at_ moves only after Need has passed,
// so it never goes beyond size_.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  void Need(std::size_t n) const {
    // Subtracting keeps this right for a huge n, where at_ + n could wrap round and pass.
    if (size_ - at_ < n) throw RunFormatError("the recorded run is cut short");
  }
  std::uint8_t U8() {
    Need(1);
    return data_[at_++];
  }
  template <class T>
  T Fixed() {
    Need(sizeof(T));
    T v;
    // Copied rather than cast, because a value can start at any byte offset.
    std::memcpy(&v, data_ + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }
  std::uint64_t Varint() {
    std::uint64_t v = 0;
    // Ten bytes at most (shifts 0 to 63), so a damaged number cannot keep the loop going.
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = U8();
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    throw RunFormatError("the recorded run is damaged (a number runs on)");
  }
  std::int64_t Signed() {
    const std::uint64_t v = Varint();
    // Undoes the zigzag: 1 gives 0 ^ -1 = -1, and 2 gives 1 ^ 0 = 1.
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  // Refuses a count above max before the caller reserves memory or loops by it.
  std::uint64_t Count(std::uint64_t max, const char* what) {
    const std::uint64_t n = Varint();
    if (n > max) throw RunFormatError(std::string("the recorded run is damaged (") + std::to_string(n) + " " + what + ")");
    return n;
  }
  std::string String() {
    const std::uint64_t n = Count(256, "characters in its build name");
    Need(n);
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
  }
  bool AtEnd() const { return at_ == size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// An exact pose takes 28 bytes, a drawn one 18. Decode must ask for the same kind, since nothing
// in the bytes tells them apart. Negating all four parts of a quaternion leaves the rotation the
// same, which is why w can be made non-negative and dropped.
void WritePose(Writer& w, const RunRecording::Pose& p, bool exact) {
  w.Fixed(p.position.x), w.Fixed(p.position.y), w.Fixed(p.position.z);
  if (exact) {
    w.Fixed(p.rotation.x), w.Fixed(p.rotation.y), w.Fixed(p.rotation.z), w.Fixed(p.rotation.w);
    return;
  }
  // A drawn pose: the rotation's vector part in 1/32767ths, w >= 0 restored from the length.
  const Quaternion q = p.rotation.w < 0 ? Quaternion{-p.rotation.x, -p.rotation.y, -p.rotation.z, -p.rotation.w} : p.rotation;
  for (float c : {q.x, q.y, q.z}) w.Fixed(static_cast<std::int16_t>(std::lround(std::clamp(c, -1.0f, 1.0f) * 32767.0f)));
}

RunRecording::Pose ReadPose(Reader& r, bool exact) {
  RunRecording::Pose p;
  p.position.x = r.Fixed<float>(), p.position.y = r.Fixed<float>(), p.position.z = r.Fixed<float>();
  if (exact) {
    p.rotation.x = r.Fixed<float>(), p.rotation.y = r.Fixed<float>(), p.rotation.z = r.Fixed<float>();
    p.rotation.w = r.Fixed<float>();
  } else {
    p.rotation.x = static_cast<float>(r.Fixed<std::int16_t>()) / 32767.0f;
    p.rotation.y = static_cast<float>(r.Fixed<std::int16_t>()) / 32767.0f;
    p.rotation.z = static_cast<float>(r.Fixed<std::int16_t>()) / 32767.0f;
    const float rest = 1 - p.rotation.x * p.rotation.x - p.rotation.y * p.rotation.y - p.rotation.z * p.rotation.z;
    // Rounding can push the squares' sum just over 1; the floor at zero keeps the root from
    // becoming NaN.
    p.rotation.w = std::sqrt(std::max(0.0f, rest));
  }
  if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(p.position.z) ||
      !std::isfinite(p.rotation.w) || !std::isfinite(p.rotation.x))
    throw RunFormatError("the recorded run is damaged (a pose is not a number)");
  return p;
}

}  // namespace

std::string RunRecordingBuild() {
#if defined(__VERSION__)
  // The compiler's version text is part of the name, so builds from different compilers are told
  // apart. Decode reads the name back without comparing it.
  return std::string("tarmac ") + __VERSION__;
#else
  return "tarmac";
#endif
}

RunRecording::StepInput RunRecording::StepInput::Quantized(float steer, float forward, float reverse, bool handbrake,
                                                           bool shift, bool held) {
  // NaN would pass through clamp and has no defined lround result, so anything not finite counts
  // as a released control. In range, a steer of 0.5 scales to 16383.5 and is kept as 16384.
  auto unit = [](float v, float lo) { return std::isfinite(v) ? std::clamp(v, lo, 1.0f) : 0.0f; };
  StepInput in;
  in.steer = static_cast<std::int16_t>(std::lround(unit(steer, -1) * 32767.0f));
  in.forward = static_cast<std::uint8_t>(std::lround(unit(forward, 0) * 255.0f));
  in.reverse = static_cast<std::uint8_t>(std::lround(unit(reverse, 0) * 255.0f));
  in.handbrake = handbrake, in.shift = shift, in.held = held;
  return in;
}

// Scans from the first step on each call, and PoseAt calls it each time. With no steps it gives 0.
std::size_t RunRecording::ReleaseStep() const {
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (!steps[i].held) return i;
  return steps.size();
}

double RunRecording::SecondsSinceRelease(std::size_t step) const {
  // Both are made double before subtracting, as an unsigned difference would wrap for steps before
  // the release. With the release at step 100 and 0.02 s steps, step 150 gives 1 s and step 50
  // gives -1 s.
  return (static_cast<double>(step) - static_cast<double>(ReleaseStep())) * fixedDeltaTime;
}

RunRecording::Pose RunRecording::PoseAt(double secondsSinceRelease) const {
  // Pose i stands after step i * kPoseEvery, a step after that step's start.
  const double step = secondsSinceRelease / fixedDeltaTime + static_cast<double>(ReleaseStep());
  // Held at zero before the cast below, since converting a negative double to an unsigned type is
  // undefined.
  const double at = std::max(0.0, step / kPoseEvery);
  const std::size_t i = std::min(static_cast<std::size_t>(at), poses.size() - 1);
  if (i + 1 >= poses.size()) return poses.back();
  const float t = static_cast<float>(at - static_cast<double>(i));
  // Through the neighbours, so the ghost bends round a curve instead of cutting its corners.
  const Vector3 p0 = poses[i > 0 ? i - 1 : i].position, p1 = poses[i].position, p2 = poses[i + 1].position,
                p3 = poses[i + 2 < poses.size() ? i + 2 : i + 1].position;
  const float t2 = t * t, t3 = t2 * t;
  // A Catmull-Rom curve: t = 0 gives p1 and t = 1 gives p2, so it passes through the kept
  // positions and joins up from one pair to the next.
  const Vector3 position = (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                           0.5f;
  return {position, Quaternion::Slerp(poses[i].rotation, poses[i + 1].rotation, t)};
}

std::vector<std::uint8_t> RunRecording::Encode() const {
  Writer w;
  w.Raw(kMagic, 4);
  w.Fixed<std::uint16_t>(kVersion);
  w.String(build);
  w.Signed(level), w.Signed(car), w.Signed(finishMilliseconds);
  w.Fixed(fixedDeltaTime), w.Fixed(firstStepOffset);
  w.Signed(okFrame), w.Signed(clockFrame);

  // Frames: a table of the frame times met, then runs of (entry, count). A headless run has one
  // time; a window's few dozen.
  std::vector<double> table;
  // Maps a time to its place in the table. Times are matched exactly, so the ones read back are
  // the same doubles.
  std::map<double, std::size_t> index;
  for (double t : frameTimes)
    if (index.emplace(t, table.size()).second) table.push_back(t);
  w.Varint(frameTimes.size());
  w.Varint(table.size());
  for (double t : table) w.Fixed(t);
  for (std::size_t i = 0; i < frameTimes.size();) {
    // j runs to the end of the equal times from i. Frames of 0.02, 0.02, 0.04 give the table
    // {0.02, 0.04} and the pairs (0, 2), (1, 1).
    std::size_t j = i;
    while (j < frameTimes.size() && frameTimes[j] == frameTimes[i]) ++j;
    w.Varint(index[frameTimes[i]]), w.Varint(j - i);
    i = j;
  }

  w.Varint(steps.size());
  // Starts as a neutral input, as Decode's does. A step that changes neither wheel nor pedals
  // costs one byte.
  StepInput last;
  for (const StepInput& s : steps) {
    std::uint8_t bits = (s.handbrake ? kHandbrake : 0) | (s.shift ? kShift : 0) | (s.held ? kHeld : 0);
    if (s.steer != last.steer) bits |= kSteerChanged;
    if (s.forward != last.forward) bits |= kForwardChanged;
    if (s.reverse != last.reverse) bits |= kReverseChanged;
    w.U8(bits);
    if (bits & kSteerChanged) w.Fixed(s.steer);
    if (bits & kForwardChanged) w.U8(s.forward);
    if (bits & kReverseChanged) w.U8(s.reverse);
    last = s;
  }

  w.Varint(resets.size());
  for (const Reset& r : resets) w.Varint(r.step), w.Fixed(r.yaw);
  w.Varint(poses.size());
  for (const Pose& p : poses) WritePose(w, p, false);
  WritePose(w, finishPose, true);
  // The sum is worked out before its own four bytes are appended, so it covers exactly what comes
  // before it.
  w.Fixed(Fnv1a(w.bytes.data(), w.bytes.size()));
  return std::move(w.bytes);
}

RunRecording RunRecording::Decode(const std::vector<std::uint8_t>& bytes) {
  // Ten bytes are the mark, version and checksum; with fewer, the size subtractions below would
  // wrap.
  if (bytes.size() < 10 || std::memcmp(bytes.data(), kMagic, 4) != 0)
    throw RunFormatError("it is not a recorded run");
  Reader head(bytes.data() + 4, 2);
  const auto version = head.Fixed<std::uint16_t>();
  // Checked before the checksum, so a blob of another format is reported as that and not as
  // damaged.
  if (version != kVersion)
    throw RunFormatError("it was recorded in format " + std::to_string(version) + ", and this build reads format " +
                         std::to_string(kVersion));
  std::uint32_t sum;
  std::memcpy(&sum, bytes.data() + bytes.size() - 4, 4);
  if (sum != Fnv1a(bytes.data(), bytes.size() - 4)) throw RunFormatError("the recorded run is damaged (its checksum differs)");

  // Leaves out the six bytes in front and the checksum behind, so no field can be read out of the
  // checksum.
  Reader r(bytes.data() + 6, bytes.size() - 10);
  RunRecording run;
  run.build = r.String();
  run.level = static_cast<int>(r.Signed()), run.car = static_cast<int>(r.Signed());
  run.finishMilliseconds = static_cast<int>(r.Signed());
  run.fixedDeltaTime = r.Fixed<float>(), run.firstStepOffset = r.Fixed<double>();
  // Written as !(x > 0) so that NaN fails too. PoseAt divides by this step time.
  if (!(run.fixedDeltaTime > 0) || !std::isfinite(run.fixedDeltaTime) || !std::isfinite(run.firstStepOffset))
    throw RunFormatError("the recorded run is damaged (its step time)");
  run.okFrame = static_cast<int>(r.Signed()), run.clockFrame = static_cast<int>(r.Signed());

  const std::uint64_t frames = r.Count(kMaxFrames, "frames");
  // Encode puts a time in the table only when a frame has it, so there are never more entries than
  // frames.
  const std::uint64_t entries = r.Count(frames, "frame times");
  std::vector<double> table(entries);
  for (double& t : table) {
    t = r.Fixed<double>();
    if (!(t >= 0) || !std::isfinite(t)) throw RunFormatError("the recorded run is damaged (a frame time)");
  }
  run.frameTimes.reserve(frames);
  while (run.frameTimes.size() < frames) {
    const std::uint64_t entry = r.Count(entries ? entries - 1 : 0, "as a frame time entry");
    const std::uint64_t count = r.Count(frames - run.frameTimes.size(), "frames in a run of frames");
    // With an empty table the limit above still lets entry 0 through, so it is caught here. A
    // count of zero would add no frames and let the loop go on without progress.
    if (entry >= entries || count == 0) throw RunFormatError("the recorded run is damaged (its frames)");
    run.frameTimes.insert(run.frameTimes.end(), count, table[entry]);
  }

  const std::uint64_t steps = r.Count(kMaxSteps, "steps");
  run.steps.reserve(steps);
  StepInput last;
  for (std::uint64_t i = 0; i < steps; ++i) {
    const std::uint8_t bits = r.U8();
    if (bits & 0xc0) throw RunFormatError("the recorded run is damaged (step " + std::to_string(i) + ")");
    // Begins from the step before, so inputs whose changed bit is clear carry over.
    StepInput s = last;
    s.handbrake = bits & kHandbrake, s.shift = bits & kShift, s.held = bits & kHeld;
    if (bits & kSteerChanged) s.steer = r.Fixed<std::int16_t>();
    if (bits & kForwardChanged) s.forward = r.U8();
    if (bits & kReverseChanged) s.reverse = r.U8();
    run.steps.push_back(s);
    last = s;
  }

  const std::uint64_t resets = r.Count(steps + 1, "resets");
  for (std::uint64_t i = 0; i < resets; ++i) {
    Reset reset;
    // May equal the number of steps: a reset noted after the last recorded step has that index.
    reset.step = static_cast<std::uint32_t>(r.Count(steps, "as a reset's step"));
    reset.yaw = r.Fixed<float>();
    run.resets.push_back(reset);
  }
  // An upper limit from one pose at step 0 and one every kPoseEvery: 9 steps allow 9 / 4 + 1 = 3,
  // after steps 0, 4 and 8. None at all is refused because PoseAt needs one.
  const std::uint64_t poses = r.Count(steps / kPoseEvery + 1, "poses");
  if (poses == 0) throw RunFormatError("the recorded run is damaged (it has no poses)");
  for (std::uint64_t i = 0; i < poses; ++i) run.poses.push_back(ReadPose(r, false));
  run.finishPose = ReadPose(r, true);
  if (!r.AtEnd()) throw RunFormatError("the recorded run is damaged (bytes after its end)");
  return run;
}

}  // namespace tarmac
