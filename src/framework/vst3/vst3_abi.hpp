/*
 * Declares, without the SDK, the VST3 interfaces and plain structs the plug-in exchanges with
 * hosts, laid out so that vtables and field offsets match what a host expects in binary form.
 * Interface ids are built at compile time by Uid from four 32-bit words and compared byte for byte
 * against the ids a host passes in. Result codes, id byte order and the native window type are
 * chosen per platform by _WIN32. The static_asserts at the end pin the sizes and offsets that
 * padding would most easily disturb.
 */
#pragma once
// The VST3 interfaces Morvane implements or calls, declared from the public
// ABI of x86-64 Linux and Windows: COM-like interfaces (a vtable of methods
// in a fixed order, no virtual destructor) and natural struct alignment on
// both. They differ in two things. On Linux, 16-byte interface ids are four
// 32-bit words in big-endian byte order and result codes are VST3's own; on
// Windows the interfaces are COM's: ids in GUID byte order and HRESULT codes.
// Methods need no calling-convention mark: x86-64 Windows has one convention
// (stdcall is ignored there) and mingw's g++ uses it, `this` included.
// Each method carries the thread VST3 calls it on, in CLAP's words:
// [main-thread] is VST3's UI thread, [audio-thread] its processing thread,
// [thread-safe] any thread; the plug-in's methods check theirs in the tests'
// build (wrapper/host_entry.hpp).
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace morvane::vst3 {

using tresult = std::int32_t;
using TBool = std::uint8_t;
using char16 = char16_t;
using String128 = char16[128];
using TUID = char[16];
using FIDString = const char*;
using ParamID = std::uint32_t;
using ParamValue = double;
using SpeakerArrangement = std::uint64_t;

#if defined(_WIN32)
// COM's HRESULTs (S_OK, S_FALSE, E_NOINTERFACE, E_INVALIDARG, E_NOTIMPL,
// E_FAIL, E_UNEXPECTED, E_OUTOFMEMORY).
enum : tresult {
  // Both kResultOk and kResultTrue are zero, so the two cannot be told apart and cannot both be
  // cases of one switch.
  kNoInterface = static_cast<tresult>(0x80004002u),
  kResultOk = 0,
  kResultTrue = 0,
  kResultFalse = 1,
  kInvalidArgument = static_cast<tresult>(0x80070057u),
  kNotImplemented = static_cast<tresult>(0x80004001u),
  kInternalError = static_cast<tresult>(0x80004005u),
  kNotInitialized = static_cast<tresult>(0x8000FFFFu),
  kOutOfMemory = static_cast<tresult>(0x8007000Eu),
};
#else
// Here every failure code except kNoInterface is positive, so success must be checked by comparing
// with kResultOk; a sign test would let kInvalidArgument and the rest pass.
enum : tresult {
  kNoInterface = -1,
  kResultOk = 0,
  kResultTrue = 0,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6,
};
#endif

// An interface id from its four words, in the byte order of this platform:
// on Windows a GUID (the first word and the two halves of the second
// little-endian, the rest as written), elsewhere all big-endian.
struct Uid {
  // Raw id bytes in the order this platform compares them, ready to memcmp against a TUID.
  char bytes[16];
  // Each word is written most significant byte first: 0x11223344 becomes bytes 11 22 33 44, and on
  // Windows the GUID swap then turns those four into 44 33 22 11. Being constexpr, the iid table
  // below is built at compile time.
  static constexpr Uid from_words(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                  std::uint32_t d) {
    Uid u{};
    const std::uint32_t w[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
      u.bytes[i * 4 + 0] = static_cast<char>((w[i] >> 24) & 0xFF);
      u.bytes[i * 4 + 1] = static_cast<char>((w[i] >> 16) & 0xFF);
      u.bytes[i * 4 + 2] = static_cast<char>((w[i] >> 8) & 0xFF);
      u.bytes[i * 4 + 3] = static_cast<char>(w[i] & 0xFF);
    }
#if defined(_WIN32)
    u = u.swapped_guid_fields();
#endif
    return u;
  }
  // An id given as 16 bytes in word order (a text, say), as this platform
  // hands it over.
  static constexpr Uid from_word_bytes(const char* b) {
    // Each byte goes through unsigned char before widening, so a byte such as 0xC0 stays
    // 0x000000C0 instead of sign-extending into the higher bits where char is signed.
    auto word = [b](int i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) << 24 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 1])) << 16 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 2])) << 8 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 3]));
    };
    // On Linux this reproduces the same 16 bytes; on Windows from_words reorders them into GUID
    // form.
    return from_words(word(0), word(4), word(8), word(12));
  }
  // Big-endian word order <-> GUID order: bytes 1-4 reversed, 5-6 and 7-8
  // swapped, 9-16 kept (its own inverse).
  constexpr Uid swapped_guid_fields() const {
    // Entry i names the source byte for position i; applying the table twice puts every byte back
    // in place.
    constexpr int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    Uid u{};
    for (int i = 0; i < 16; ++i) u.bytes[i] = bytes[order[i]];
    return u;
  }
  // A null id compares unequal and is never read; otherwise exactly 16 bytes are compared, so
  // `other` must point at a full id.
  bool equals(const char* other) const { return other && std::memcmp(bytes, other, 16) == 0; }
};

namespace iid {
// Each id is given as four words and converted by from_words, so the same table yields big-endian
// bytes on Linux and GUID bytes on Windows.
inline constexpr Uid FUnknown = Uid::from_words(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
inline constexpr Uid IPluginBase = Uid::from_words(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
inline constexpr Uid IPluginFactory = Uid::from_words(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
inline constexpr Uid IPluginFactory2 = Uid::from_words(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
inline constexpr Uid IPluginFactory3 = Uid::from_words(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
inline constexpr Uid IComponent = Uid::from_words(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
inline constexpr Uid IAudioProcessor = Uid::from_words(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
inline constexpr Uid IEditController = Uid::from_words(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
inline constexpr Uid IProcessContextRequirements =
    Uid::from_words(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
inline constexpr Uid IBStream = Uid::from_words(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
inline constexpr Uid IParameterChanges = Uid::from_words(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
inline constexpr Uid IParamValueQueue = Uid::from_words(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
inline constexpr Uid IEventList = Uid::from_words(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
inline constexpr Uid IComponentHandler = Uid::from_words(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
inline constexpr Uid IComponentHandler2 = Uid::from_words(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
inline constexpr Uid IPlugView = Uid::from_words(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
inline constexpr Uid IPlugFrame = Uid::from_words(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
inline constexpr Uid IPlugViewContentScaleSupport =
    Uid::from_words(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
inline constexpr Uid IEventHandler = Uid::from_words(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
inline constexpr Uid ITimerHandler = Uid::from_words(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
inline constexpr Uid IRunLoop = Uid::from_words(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
}  // namespace iid

// Only pure virtual methods, so the vtable holds queryInterface, addRef and release in that order
// ahead of every derived interface's methods; declaration order here is the binary layout, and
// reordering or inserting a method breaks the match with hosts.
class FUnknown {
 public:
  // A `const TUID` parameter decays to const char*, so iid points at 16 caller-owned bytes; the
  // interface found is stored through obj.
  virtual tresult queryInterface(const TUID iid, void** obj) = 0;  // [thread-safe]
  virtual std::uint32_t addRef() = 0;  // [thread-safe]
  virtual std::uint32_t release() = 0;  // [thread-safe]

 protected:
  // Protected and non-virtual: no vtable slot is spent on the destructor, and code holding an
  // interface pointer cannot delete through it, which leaves lifetime to release.
  ~FUnknown() = default;
};

// ---- factory ----
struct PFactoryInfo {
  // Bits combined into the flags field below.
  enum : std::int32_t { kNoFlags = 0, kClassesDiscardable = 1, kLicenseCheck = 2,
                        kComponentNonDiscardable = 8, kUnicode = 16 };
  // Fixed arrays filled in place; a text as long as its array leaves no room for a terminating
  // null.
  char vendor[64];
  char url[256];
  char email[128];
  std::int32_t flags;
};

struct PClassInfo {
  // The largest int32, given as the cardinality of a class that may be created any number of
  // times.
  enum : std::int32_t { kManyInstances = 0x7FFFFFFF };
  TUID cid;
  std::int32_t cardinality;
  char category[32];
  char name[64];
};

// Repeats PClassInfo's four fields in the same order, then appends; with only char arrays and
// 4-byte fields there is no padding, as the size assert checks (440 bytes).
struct PClassInfo2 {
  TUID cid;
  std::int32_t cardinality;
  char category[32];
  char name[64];
  std::uint32_t classFlags;
  char subCategories[128];
  char vendor[64];
  char version[64];
  char sdkVersion[64];
};

// Same layout as PClassInfo2 except that name, vendor and both versions are char16 arrays,
// doubling their byte size; category and subCategories stay 8-bit.
struct PClassInfoW {
  TUID cid;
  std::int32_t cardinality;
  char category[32];
  char16 name[64];
  std::uint32_t classFlags;
  char subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};

// Bits for classFlags in PClassInfo2 and PClassInfoW.
enum : std::uint32_t { kComponentFlagDistributable = 1, kComponentFlagSimpleModeSupported = 2 };

// Methods follow FUnknown's three, and IPluginFactory2 and 3 each append after their base, so a
// host holding the older interface still finds its slots at the same positions.
class IPluginFactory : public FUnknown {
 public:
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;  // [thread-safe]
  virtual std::int32_t countClasses() = 0;  // [thread-safe]
  virtual tresult getClassInfo(std::int32_t index, PClassInfo* info) = 0;  // [thread-safe]
  // cid and iid point at 16-byte ids; the created object is stored through obj.
  virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;  // [thread-safe]

 protected:
  ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
 public:
  virtual tresult getClassInfo2(std::int32_t index, PClassInfo2* info) = 0;  // [thread-safe]

 protected:
  ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
 public:
  virtual tresult getClassInfoUnicode(std::int32_t index, PClassInfoW* info) = 0;  // [thread-safe]
  virtual tresult setHostContext(FUnknown* context) = 0;  // [thread-safe]

 protected:
  ~IPluginFactory3() = default;
};

// ---- streams ----
class IBStream : public FUnknown {
 public:
  // Seek origins for seek's mode: the start, the current position and the end.
  enum : std::int32_t { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
  // read and write report through their last argument how many bytes were actually moved.
  virtual tresult read(void* buffer, std::int32_t num_bytes, std::int32_t* num_read) = 0;  // [main-thread]
  virtual tresult write(void* buffer, std::int32_t num_bytes, std::int32_t* num_written) = 0;  // [main-thread]
  virtual tresult seek(std::int64_t pos, std::int32_t mode, std::int64_t* result) = 0;  // [main-thread]
  virtual tresult tell(std::int64_t* pos) = 0;  // [main-thread]

 protected:
  ~IBStream() = default;
};

// ---- component ----
class IPluginBase : public FUnknown {
 public:
  // The host context arrives here; terminate is its counterpart.
  virtual tresult initialize(FUnknown* context) = 0;  // [main-thread]
  virtual tresult terminate() = 0;  // [main-thread]

 protected:
  ~IPluginBase() = default;
};

// Plain enums with an int32 base, so their values pass directly as the int32 type and dir
// arguments below.
enum MediaTypes : std::int32_t { kAudio = 0, kEvent = 1 };
enum BusDirections : std::int32_t { kInput = 0, kOutput = 1 };
enum BusTypes : std::int32_t { kMain = 0, kAux = 1 };
enum : std::uint32_t { kBusDefaultActive = 1 };

// Three int32s (12 bytes) precede name, whose 128 char16 units take 256 bytes, putting busType at
// 268 and flags at 272 with no padding: 276 bytes, as asserted below.
struct BusInfo {
  std::int32_t mediaType;
  std::int32_t direction;
  std::int32_t channelCount;
  String128 name;
  std::int32_t busType;
  std::uint32_t flags;
};

struct RoutingInfo {
  std::int32_t mediaType;
  std::int32_t busIndex;
  std::int32_t channel;
};

class IComponent : public IPluginBase {
 public:
  // Writes 16 bytes into the buffer the host supplies; the array parameter decays to a pointer.
  virtual tresult getControllerClassId(TUID class_id) = 0;  // [main-thread]
  virtual tresult setIoMode(std::int32_t mode) = 0;  // [main-thread]
  virtual std::int32_t getBusCount(std::int32_t type, std::int32_t dir) = 0;  // [main-thread]
  // Fills bus by reference for the bus chosen by media type, direction and index.
  virtual tresult getBusInfo(std::int32_t type, std::int32_t dir, std::int32_t index,
                             BusInfo& bus) = 0;  // [main-thread]
  virtual tresult getRoutingInfo(RoutingInfo& in_info, RoutingInfo& out_info) = 0;  // [main-thread]
  virtual tresult activateBus(std::int32_t type, std::int32_t dir, std::int32_t index,
                              TBool state) = 0;  // [main-thread]
  virtual tresult setActive(TBool state) = 0;  // [main-thread]
  virtual tresult setState(IBStream* state) = 0;  // [main-thread]
  virtual tresult getState(IBStream* state) = 0;  // [main-thread]

 protected:
  ~IComponent() = default;
};

// ---- processing ----
enum SymbolicSampleSizes : std::int32_t { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : std::int32_t { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

// Three int32s end at 12, so sampleRate is padded to offset 16 and the struct takes 24 bytes.
struct ProcessSetup {
  std::int32_t processMode;
  std::int32_t symbolicSampleSize;
  std::int32_t maxSamplesPerBlock;
  double sampleRate;
};

// numChannels is padded to 8 so silenceFlags sits at offset 8 and the union's one pointer at 16.
struct AudioBusBuffers {
  std::int32_t numChannels;
  std::uint64_t silenceFlags;
  // Either 32-bit or 64-bit channel arrays, whichever the symbolic sample size in use names; both
  // members share one pointer slot.
  union {
    float** channelBuffers32;
    double** channelBuffers64;
  };
};

// Four bytes in all: two uint8 notes, then an int16 mask.
struct Chord {
  std::uint8_t keyNote;
  std::uint8_t rootNote;
  std::int16_t chordMask;
};

struct FrameRate {
  std::uint32_t framesPerSecond;
  std::uint32_t flags;
};

// The state word carries both transport bits and Valid bits marking which later fields the host
// filled in.
struct ProcessContext {
  enum : std::uint32_t {
    kPlaying = 1u << 1,
    kCycleActive = 1u << 2,
    kRecording = 1u << 3,
    kSystemTimeValid = 1u << 8,
    kProjectTimeMusicValid = 1u << 9,
    kTempoValid = 1u << 10,
    kBarPositionValid = 1u << 11,
    kCycleValid = 1u << 12,
    kTimeSigValid = 1u << 13,
    kSmpteValid = 1u << 14,
    kClockValid = 1u << 15,
    kContTimeValid = 1u << 17,
    kChordValid = 1u << 18,
  };
  // state is padded to 8, and eight 8-byte fields follow before tempo, so tempo sits at 8 + 8 * 8
  // = 72, the offset asserted below.
  std::uint32_t state;
  double sampleRate;
  std::int64_t projectTimeSamples;
  std::int64_t systemTime;
  std::int64_t continousTimeSamples;
  double projectTimeMusic;
  double barPositionMusic;
  double cycleStartMusic;
  double cycleEndMusic;
  double tempo;
  std::int32_t timeSigNumerator;
  std::int32_t timeSigDenominator;
  Chord chord;
  std::int32_t smpteOffsetSubframes;
  FrameRate frameRate;
  std::int32_t samplesToNextClock;
};

class IParamValueQueue : public FUnknown {
 public:
  virtual ParamID getParameterId() = 0;  // [audio-thread]
  virtual std::int32_t getPointCount() = 0;  // [audio-thread]
  // Returns by reference a point's sample offset and value, for index 0 up to getPointCount() - 1.
  virtual tresult getPoint(std::int32_t index, std::int32_t& sample_offset, ParamValue& value) = 0;  // [audio-thread]
  virtual tresult addPoint(std::int32_t sample_offset, ParamValue value, std::int32_t& index) = 0;  // [audio-thread]

 protected:
  ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown {
 public:
  virtual std::int32_t getParameterCount() = 0;  // [audio-thread]
  // One queue per changed parameter, for index 0 up to getParameterCount() - 1.
  virtual IParamValueQueue* getParameterData(std::int32_t index) = 0;  // [audio-thread]
  virtual IParamValueQueue* addParameterData(const ParamID& id, std::int32_t& index) = 0;  // [audio-thread]

 protected:
  ~IParameterChanges() = default;
};

// Two int16s then four 4-byte fields: 20 bytes.
struct NoteOnEvent {
  std::int16_t channel;
  std::int16_t pitch;
  float tuning;
  float velocity;
  std::int32_t length;
  std::int32_t noteId;
};

// Starts like NoteOnEvent but puts velocity before noteId and tuning last, so the two kinds do not
// line up field for field; 16 bytes.
struct NoteOffEvent {
  std::int16_t channel;
  std::int16_t pitch;
  float velocity;
  std::int32_t noteId;
  float tuning;
};

struct Event {
  // type selects which member of the union below holds the event.
  enum EventTypes : std::uint16_t { kNoteOnEvent = 0, kNoteOffEvent = 1, kDataEvent = 2 };
  std::int32_t busIndex;
  std::int32_t sampleOffset;
  double ppqPosition;
  std::uint16_t flags;
  std::uint16_t type;
  // ppqPosition forces 8-byte alignment and the two uint16s end at 20, so the union starts at 24;
  // with its 24-byte payload Event is 48 bytes, the asserted size, and align_payload gives the
  // union pointer alignment.
  union {
    NoteOnEvent noteOn;
    NoteOffEvent noteOff;
    unsigned char payload[24];  // the largest event kind; keeps the size right
    void* align_payload;
  };
};

class IEventList : public FUnknown {
 public:
  virtual std::int32_t getEventCount() = 0;  // [audio-thread]
  // getEvent fills e by reference; addEvent takes e by reference as well.
  virtual tresult getEvent(std::int32_t index, Event& e) = 0;  // [audio-thread]
  virtual tresult addEvent(Event& e) = 0;  // [audio-thread]

 protected:
  ~IEventList() = default;
};

// Five int32s end at 20, so four bytes of padding put the first pointer at offset 24.
struct ProcessData {
  std::int32_t processMode;
  std::int32_t symbolicSampleSize;
  std::int32_t numSamples;
  std::int32_t numInputs;
  std::int32_t numOutputs;
  // Arrays of numInputs and numOutputs bus buffers.
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
 public:
  // One arrangement per input and output bus, num_ins and num_outs in number.
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, std::int32_t num_ins,
                                     SpeakerArrangement* outputs, std::int32_t num_outs) = 0;  // [main-thread]
  virtual tresult getBusArrangement(std::int32_t dir, std::int32_t index,
                                    SpeakerArrangement& arr) = 0;  // [main-thread]
  virtual tresult canProcessSampleSize(std::int32_t symbolic_sample_size) = 0;  // [main-thread]
  virtual std::uint32_t getLatencySamples() = 0;  // [main-thread]
  virtual tresult setupProcessing(ProcessSetup& setup) = 0;  // [main-thread]
  virtual tresult setProcessing(TBool state) = 0;  // [audio-thread]
  virtual tresult process(ProcessData& data) = 0;  // [audio-thread]
  virtual std::uint32_t getTailSamples() = 0;  // [main-thread]

 protected:
  ~IAudioProcessor() = default;
};

class IProcessContextRequirements : public FUnknown {
 public:
  // Bits combined in getProcessContextRequirements' result, naming the context fields the plug-in
  // needs.
  enum : std::uint32_t { kNeedTempo = 1u << 6, kNeedTimeSignature = 1u << 7,
                         kNeedTransportState = 1u << 10 };
  virtual std::uint32_t getProcessContextRequirements() = 0;  // [main-thread]

 protected:
  ~IProcessContextRequirements() = default;
};

// ---- edit controller ----
struct ParameterInfo {
  enum : std::int32_t { kNoFlags = 0, kCanAutomate = 1, kIsReadOnly = 2, kIsWrapAround = 4,
                        kIsList = 8, kIsHidden = 16 };
  // Three 256-byte strings follow the 4-byte id and stepCount ends at 776, so
  // defaultNormalizedValue needs no padding and the struct totals 792 bytes, the asserted size.
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  std::int32_t stepCount;
  ParamValue defaultNormalizedValue;
  std::int32_t unitId;
  std::int32_t flags;
};

class IComponentHandler : public FUnknown {
 public:
  // Bits combined into restartComponent's flags.
  enum : std::int32_t { kReloadComponent = 1, kIoChanged = 2, kParamValuesChanged = 4,
                        kLatencyChanged = 8, kParamTitlesChanged = 16 };
  // An edit is reported as beginEdit, then performEdit calls, then endEdit for the same id.
  virtual tresult beginEdit(ParamID id) = 0;  // [main-thread]
  virtual tresult performEdit(ParamID id, ParamValue value_normalized) = 0;  // [main-thread]
  virtual tresult endEdit(ParamID id) = 0;  // [main-thread]
  virtual tresult restartComponent(std::int32_t flags) = 0;  // [main-thread]

 protected:
  ~IComponentHandler() = default;
};

// What the host's component handler may offer besides: the project's
// modified mark for changes that are not parameter edits.
class IComponentHandler2 : public FUnknown {
 public:
  // Sets or clears the project's modified mark named in the comment above.
  virtual tresult setDirty(TBool state) = 0;  // [main-thread]
  virtual tresult requestOpenEditor(FIDString name) = 0;  // [main-thread]
  virtual tresult startGroupEdit() = 0;  // [main-thread]
  virtual tresult finishGroupEdit() = 0;  // [main-thread]

 protected:
  ~IComponentHandler2() = default;
};

class IPlugView;

// Shares IPluginBase's initialize and terminate slots with IComponent; its own methods follow in
// this fixed order.
class IEditController : public IPluginBase {
 public:
  virtual tresult setComponentState(IBStream* state) = 0;  // [main-thread]
  virtual tresult setState(IBStream* state) = 0;  // [main-thread]
  virtual tresult getState(IBStream* state) = 0;  // [main-thread]
  virtual std::int32_t getParameterCount() = 0;  // [main-thread]
  virtual tresult getParameterInfo(std::int32_t param_index, ParameterInfo& info) = 0;  // [main-thread]
  // String128 decays to a char16 pointer here, so the callee writes into the caller's 128-unit
  // buffer.
  virtual tresult getParamStringByValue(ParamID id, ParamValue value_normalized,
                                        String128 string) = 0;  // [main-thread]
  virtual tresult getParamValueByString(ParamID id, char16* string,
                                        ParamValue& value_normalized) = 0;  // [main-thread]
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue value_normalized) = 0;  // [main-thread]
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plain_value) = 0;  // [main-thread]
  virtual ParamValue getParamNormalized(ParamID id) = 0;  // [main-thread]
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;  // [main-thread]
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;  // [main-thread]
  virtual IPlugView* createView(FIDString name) = 0;  // [main-thread]

 protected:
  ~IEditController() = default;
};

// ---- editor view ----
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
inline constexpr const char* kPlatformTypeHWND = "HWND";
// The one this system's hosts embed with.
#if defined(_WIN32)
inline constexpr const char* kPlatformTypeNative = kPlatformTypeHWND;
#else
// The platform string expected by isPlatformTypeSupported and attached on this system.
inline constexpr const char* kPlatformTypeNative = kPlatformTypeX11EmbedWindowID;
#endif

// Four int32 edges with no padding, 16 bytes; width is right - left and height bottom - top.
struct ViewRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

class IPlugFrame;

class IPlugView : public FUnknown {
 public:
  virtual tresult isPlatformTypeSupported(FIDString type) = 0;  // [main-thread]
  // parent is a native window of the kind named by type.
  virtual tresult attached(void* parent, FIDString type) = 0;  // [main-thread]
  virtual tresult removed() = 0;  // [main-thread]
  virtual tresult onWheel(float distance) = 0;  // [main-thread]
  virtual tresult onKeyDown(char16 key, std::int16_t key_code, std::int16_t modifiers) = 0;  // [main-thread]
  virtual tresult onKeyUp(char16 key, std::int16_t key_code, std::int16_t modifiers) = 0;  // [main-thread]
  virtual tresult getSize(ViewRect* size) = 0;  // [main-thread]
  virtual tresult onSize(ViewRect* new_size) = 0;  // [main-thread]
  virtual tresult onFocus(TBool state) = 0;  // [main-thread]
  virtual tresult setFrame(IPlugFrame* frame) = 0;  // [main-thread]
  virtual tresult canResize() = 0;  // [main-thread]
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;  // [main-thread]

 protected:
  ~IPlugView() = default;
};

class IPlugFrame : public FUnknown {
 public:
  // Asks the host frame to resize the given view to new_size.
  virtual tresult resizeView(IPlugView* view, ViewRect* new_size) = 0;  // [main-thread]

 protected:
  ~IPlugFrame() = default;
};

class IPlugViewContentScaleSupport : public FUnknown {
 public:
  // A scale factor the host reports to the view.
  virtual tresult setContentScaleFactor(float factor) = 0;  // [main-thread]

 protected:
  ~IPlugViewContentScaleSupport() = default;
};

// The host's run loop on Linux (asked for on the IPlugFrame).
class IEventHandler : public FUnknown {
 public:
  // Called with the descriptor given to registerEventHandler.
  virtual void onFDIsSet(int fd) = 0;  // [main-thread]

 protected:
  ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
 public:
  virtual void onTimer() = 0;  // [main-thread]

 protected:
  ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
 public:
  virtual tresult registerEventHandler(IEventHandler* handler, int fd) = 0;  // [main-thread]
  virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;  // [main-thread]
  // The timer's interval is given in milliseconds.
  virtual tresult registerTimer(ITimerHandler* handler, std::uint64_t milliseconds) = 0;  // [main-thread]
  virtual tresult unregisterTimer(ITimerHandler* handler) = 0;  // [main-thread]

 protected:
  ~IRunLoop() = default;
};

// Module exports on Linux.
using GetFactoryProc = IPluginFactory* (*)();

}  // namespace morvane::vst3

// These asserts fail the build if padding or a changed field moves the layout away from the
// host's.
static_assert(sizeof(morvane::vst3::Event) == 48);
static_assert(sizeof(morvane::vst3::ParameterInfo) == 792);
// ProcessContext is checked by one offset, tempo, which catches any shift in the fields before it.
static_assert(offsetof(morvane::vst3::ProcessContext, tempo) == 72);
static_assert(sizeof(morvane::vst3::PClassInfo2) == 16 + 4 + 32 + 64 + 4 + 128 + 64 * 3);
static_assert(sizeof(morvane::vst3::BusInfo) == 12 + 256 + 8);
static_assert(sizeof(morvane::vst3::ViewRect) == 16);
