/*
 * Everything here is data layout: host and plug-in reach each other only through these structs,
 * the entry struct giving the factory, the factory creating a clap_plugin_t, and get_extension on
 * either side mapping an id string below to the matching table of function pointers. Events arrive
 * as pointers to a clap_event_header_t whose space_id and type pick the full struct to read, with
 * size covering the whole event. The static_asserts at the end pin sizes and offsets, so a field
 * moved or retyped fails the build instead of shifting every later field the other side reads.
 */
#pragma once
// The part of the CLAP 1.2 C ABI that Morvane uses, declared from the public
// ABI: plain C structs of function pointers, natural alignment, UTF-8 texts.
// Only what the plug-in and our test host touch is declared. Every function
// pointer carries its thread as the format defines it: [main-thread],
// [audio-thread] or [thread-safe] (callable from any thread); the plug-in's
// entry points check theirs in the tests' build (wrapper/host_entry.hpp).
#include <cstddef>
#include <cstdint>

extern "C" {

struct clap_version_t {
  std::uint32_t major;
  std::uint32_t minor;
  std::uint32_t revision;
};
// Fields read major, minor, revision, so this is 1.2.2.
inline constexpr clap_version_t kClapVersion{1, 2, 2};

using clap_id = std::uint32_t;
// All 32 bits set: the value an id field takes to mean none, as in_place_pair of a port without a
// partner.
inline constexpr clap_id kClapInvalidId = 0xFFFFFFFFu;

// Holds only borrowed pointers; since C structs copy no strings, every text it points to must stay
// valid for as long as the descriptor can be read.
struct clap_plugin_descriptor_t {
  clap_version_t clap_version;
  const char* id;
  const char* name;
  const char* vendor;
  const char* url;
  const char* manual_url;
  const char* support_url;
  const char* version;
  const char* description;
  // A reader walks entries until the null one, so an empty list still needs that one entry.
  const char* const* features;  // ended by a null entry
};

// host_data belongs to the host; only the host interprets it.
struct clap_host_t {
  clap_version_t clap_version;
  void* host_data;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  // Called with one of the kClapExt* ids below; the pointer returned is cast to the matching
  // clap_host_*_t table, and a null one means the host lacks that extension.
  const void* (*get_extension)(const clap_host_t* host, const char* extension_id);  // [thread-safe]
  void (*request_restart)(const clap_host_t* host);  // [thread-safe]
  void (*request_process)(const clap_host_t* host);  // [thread-safe]
  void (*request_callback)(const clap_host_t* host);  // [thread-safe]
};

// ---- events ----
inline constexpr std::uint16_t kClapCoreEventSpace = 0;
// Values of clap_event_header_t::type, meaningful only when space_id is kClapCoreEventSpace; the
// ABI fixes them, so none may be renumbered.
enum : std::uint16_t {
  kClapEventNoteOn = 0,
  kClapEventNoteOff = 1,
  kClapEventNoteChoke = 2,
  kClapEventNoteEnd = 3,
  kClapEventNoteExpression = 4,
  kClapEventParamValue = 5,
  kClapEventParamMod = 6,
  kClapEventParamGestureBegin = 7,
  kClapEventParamGestureEnd = 8,
  kClapEventTransport = 9,
  kClapEventMidi = 10,
};

// The first member of every event struct below, so a header pointer whose type says note can be
// cast to clap_event_note_t and so on; 16 bytes with no padding.
struct clap_event_header_t {
  std::uint32_t size;  // whole event, header included
  std::uint32_t time;  // sample offset within the block
  std::uint16_t space_id;
  std::uint16_t type;
  std::uint32_t flags;
};

// Serves note on, off, choke and end alike, told apart by header.type. Layout: header 0..16,
// note_id 16, port_index 20, channel 22, key 24, then 6 padding bytes so velocity sits at 32,
// giving the 40 asserted below.
struct clap_event_note_t {
  clap_event_header_t header;
  std::int32_t note_id;
  std::int16_t port_index;
  std::int16_t channel;
  std::int16_t key;
  double velocity;
};

// Padding falls after param_id (4 bytes, so cookie sits at 24) and after key (6 bytes, so value
// sits at 48), giving the 56 asserted below.
struct clap_event_param_value_t {
  clap_event_header_t header;
  clap_id param_id;
  void* cookie;
  std::int32_t note_id;
  std::int16_t port_index;
  std::int16_t channel;
  std::int16_t key;
  double value;
};

// Same layout as the value event, with amount in place of value, so both are 56 bytes.
struct clap_event_param_mod_t {
  clap_event_header_t header;
  clap_id param_id;
  void* cookie;
  std::int32_t note_id;  // -1: not aimed at one note
  std::int16_t port_index;
  std::int16_t channel;
  std::int16_t key;
  double amount;  // added to the value, in the value's units
};

// Serves both gesture begin and end; header.type tells which.
struct clap_event_param_gesture_t {
  clap_event_header_t header;
  clap_id param_id;
};

// Bits of clap_event_transport_t::flags: the Has bits say which field groups hold data, the Is
// bits give the play state.
enum : std::uint32_t {
  kClapTransportHasTempo = 1u << 0,
  kClapTransportHasBeatsTimeline = 1u << 1,
  kClapTransportHasSecondsTimeline = 1u << 2,
  kClapTransportHasTimeSignature = 1u << 3,
  kClapTransportIsPlaying = 1u << 4,
  kClapTransportIsRecording = 1u << 5,
  kClapTransportIsLoopActive = 1u << 6,
  kClapTransportIsWithinPreRoll = 1u << 7,
};

struct clap_event_transport_t {
  clap_event_header_t header;
  std::uint32_t flags;
  // Example: 1.5 beats is 1.5 * 2147483648 = 3221225472.
  std::int64_t song_pos_beats;    // fixed point, 2^31 per beat
  std::int64_t song_pos_seconds;  // fixed point, 2^31 per second
  double tempo;
  double tempo_inc;
  // Loop bounds use the same fixed point as the positions above.
  std::int64_t loop_start_beats;
  std::int64_t loop_end_beats;
  std::int64_t loop_start_seconds;
  std::int64_t loop_end_seconds;
  std::int64_t bar_start;
  std::int32_t bar_number;
  std::uint16_t tsig_num;
  std::uint16_t tsig_denom;
};

// A raw three-byte MIDI message; port_index is unsigned here, unlike in the note events.
struct clap_event_midi_t {
  clap_event_header_t header;
  std::uint16_t port_index;
  std::uint8_t data[3];
};

// ctx belongs to whoever built the list; callers pass the list itself back to size and get, and
// valid indices run from 0 to size - 1.
struct clap_input_events_t {
  void* ctx;
  std::uint32_t (*size)(const clap_input_events_t* list);  // [audio-thread] in process; the flush's thread in params.flush
  const clap_event_header_t* (*get)(const clap_input_events_t* list, std::uint32_t index);  // [audio-thread] in process; the flush's thread in params.flush
};

// The event is given by its header; false means it was not taken.
struct clap_output_events_t {
  void* ctx;
  bool (*try_push)(const clap_output_events_t* list, const clap_event_header_t* event);  // [audio-thread] in process; the flush's thread in params.flush
};

// ---- processing ----
struct clap_audio_buffer_t {
  // Each of channel_count entries points to one channel's frames_count samples; a buffer is read
  // through data32 or data64 according to its sample size.
  float** data32;
  double** data64;
  std::uint32_t channel_count;
  std::uint32_t latency;
  // Bit i set says channel i holds one constant value for the whole block.
  std::uint64_t constant_mask;
};

// Inputs and outputs are arrays of audio_inputs_count and audio_outputs_count buffers. Offsets:
// steady_time 0, frames_count 8, 4 padding bytes, transport 16, audio_inputs 24, so audio_outputs
// sits at 32 as asserted below.
struct clap_process_t {
  std::int64_t steady_time;
  std::uint32_t frames_count;
  const clap_event_transport_t* transport;  // null: no transport this block
  const clap_audio_buffer_t* audio_inputs;
  clap_audio_buffer_t* audio_outputs;
  std::uint32_t audio_inputs_count;
  std::uint32_t audio_outputs_count;
  const clap_input_events_t* in_events;
  const clap_output_events_t* out_events;
};

// Results of process; 0 is the error value, so a zeroed return reads as failure.
enum : std::int32_t {
  kClapProcessError = 0,
  kClapProcessContinue = 1,
  kClapProcessContinueIfNotQuiet = 2,
  kClapProcessTail = 3,
  kClapProcessSleep = 4,
};

// plugin_data carries the plug-in's own object; each entry point gets this struct back and
// recovers its object from there. The suffixes after the thread are state preconditions: active
// lies between activate and deactivate, processing between start_processing and stop_processing.
struct clap_plugin_t {
  const clap_plugin_descriptor_t* desc;
  void* plugin_data;
  bool (*init)(const clap_plugin_t* plugin);  // [main-thread]
  void (*destroy)(const clap_plugin_t* plugin);  // [main-thread]
  // min_frames and max_frames bound the frames_count of later process calls until deactivate.
  bool (*activate)(const clap_plugin_t* plugin, double sample_rate, std::uint32_t min_frames,
                   std::uint32_t max_frames);  // [main-thread] & !active
  void (*deactivate)(const clap_plugin_t* plugin);  // [main-thread] & active
  bool (*start_processing)(const clap_plugin_t* plugin);  // [audio-thread] & active & !processing
  void (*stop_processing)(const clap_plugin_t* plugin);  // [audio-thread] & active & processing
  void (*reset)(const clap_plugin_t* plugin);  // [audio-thread] & active
  std::int32_t (*process)(const clap_plugin_t* plugin, const clap_process_t* process);  // [audio-thread] & active & processing
  // Called with the kClapExt* ids below, giving the matching clap_plugin_*_t table or null.
  const void* (*get_extension)(const clap_plugin_t* plugin, const char* id);  // [thread-safe]
  void (*on_main_thread)(const clap_plugin_t* plugin);  // [main-thread]
};

// ---- entry and factory ----
inline constexpr const char* kClapPluginFactoryId = "clap.plugin-factory";

// Descriptor indices run from 0 to get_plugin_count() - 1; create_plugin takes the id string of
// one of those descriptors.
struct clap_plugin_factory_t {
  std::uint32_t (*get_plugin_count)(const clap_plugin_factory_t* factory);  // [thread-safe]
  const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const clap_plugin_factory_t* factory,
                                                            std::uint32_t index);  // [thread-safe]
  const clap_plugin_t* (*create_plugin)(const clap_plugin_factory_t* factory,
                                        const clap_host_t* host, const char* plugin_id);  // [thread-safe]
};

// The one object the plug-in library exports; init with the library's path comes before
// get_factory, which is called with kClapPluginFactoryId.
struct clap_plugin_entry_t {
  clap_version_t clap_version;
  bool (*init)(const char* plugin_path);  // [thread-safe]
  void (*deinit)();  // [thread-safe]
  const void* (*get_factory)(const char* factory_id);  // [thread-safe]
};

// ---- extension: params ----
inline constexpr const char* kClapExtParams = "clap.params";
// Bits of clap_param_info_t::flags; only those used here are declared, so the gaps are not free
// bits.
enum : std::uint32_t {
  kClapParamIsStepped = 1u << 0,
  kClapParamIsPeriodic = 1u << 1,
  kClapParamIsHidden = 1u << 2,
  kClapParamIsReadonly = 1u << 3,
  kClapParamIsBypass = 1u << 4,
  kClapParamIsAutomatable = 1u << 5,
  kClapParamIsModulatable = 1u << 10,
  kClapParamRequiresProcess = 1u << 15,
};

// name and module are fixed arrays that must end with a NUL within 256 and 1024 bytes, so longer
// texts are cut. Layout: id 0, flags 4, cookie 8, name 16, module 272, three doubles from 1296,
// 1320 bytes in all as asserted below.
struct clap_param_info_t {
  clap_id id;
  std::uint32_t flags;
  void* cookie;
  char name[256];
  char module[1024];
  double min_value;
  double max_value;
  double default_value;
};

struct clap_plugin_params_t {
  std::uint32_t (*count)(const clap_plugin_t* plugin);  // [main-thread]
  bool (*get_info)(const clap_plugin_t* plugin, std::uint32_t param_index,
                   clap_param_info_t* param_info);  // [main-thread]
  bool (*get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);  // [main-thread]
  bool (*value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value,
                        char* out_buffer, std::uint32_t out_buffer_capacity);  // [main-thread]
  bool (*text_to_value)(const clap_plugin_t* plugin, clap_id param_id,
                        const char* param_value_text, double* out_value);  // [main-thread]
  // Exchanges parameter events outside process, so which thread calls it depends on whether the
  // plug-in is active.
  void (*flush)(const clap_plugin_t* plugin, const clap_input_events_t* in,
                const clap_output_events_t* out);  // [active ? audio-thread : main-thread]
};

// Bits for the flags of clap_host_params_t::rescan.
enum : std::uint32_t {
  kClapParamRescanValues = 1u << 0,
  kClapParamRescanText = 1u << 1,
  kClapParamRescanInfo = 1u << 2,
  kClapParamRescanAll = 1u << 3,
};

struct clap_host_params_t {
  void (*rescan)(const clap_host_t* host, std::uint32_t flags);  // [main-thread]
  void (*clear)(const clap_host_t* host, clap_id param_id, std::uint32_t flags);  // [main-thread]
  void (*request_flush)(const clap_host_t* host);  // [thread-safe, !audio-thread]
};

// ---- extension: state ----
inline constexpr const char* kClapExtState = "clap.state";

// Fewer bytes than asked may come back, so a loader reads until 0 and treats a negative result as
// failure.
struct clap_istream_t {
  void* ctx;
  // Bytes read; 0 at the end; negative on error.
  std::int64_t (*read)(const clap_istream_t* stream, void* buffer, std::uint64_t size);  // [main-thread] (inside state.load)
};

// A write may take fewer bytes than offered, so a saver loops over the remainder.
struct clap_ostream_t {
  void* ctx;
  // Bytes written; negative on error.
  std::int64_t (*write)(const clap_ostream_t* stream, const void* buffer, std::uint64_t size);  // [main-thread] (inside state.save)
};

struct clap_plugin_state_t {
  bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);  // [main-thread]
  bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);  // [main-thread]
};

// Tells the host that its saved copy of the plug-in's state is out of date.
struct clap_host_state_t {
  void (*mark_dirty)(const clap_host_t* host);  // [main-thread]
};

// ---- extension: note ports ----
inline constexpr const char* kClapExtNotePorts = "clap.note-ports";
// Bit masks: supported_dialects may hold several, preferred_dialect exactly one.
enum : std::uint32_t {
  kClapNoteDialectClap = 1u << 0,
  kClapNoteDialectMidi = 1u << 1,
  kClapNoteDialectMidiMpe = 1u << 2,
  kClapNoteDialectMidi2 = 1u << 3,
};

struct clap_note_port_info_t {
  clap_id id;
  std::uint32_t supported_dialects;
  std::uint32_t preferred_dialect;
  char name[256];
};

struct clap_plugin_note_ports_t {
  std::uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);  // [main-thread]
  bool (*get)(const clap_plugin_t* plugin, std::uint32_t index, bool is_input,
              clap_note_port_info_t* info);  // [main-thread]
};

// ---- extension: audio ports ----
inline constexpr const char* kClapExtAudioPorts = "clap.audio-ports";
// Values for clap_audio_port_info_t::port_type and the port type fields of
// clap_audio_ports_config_t.
inline constexpr const char* kClapPortMono = "mono";
inline constexpr const char* kClapPortStereo = "stereo";
enum : std::uint32_t {
  kClapAudioPortIsMain = 1u << 0,
  kClapAudioPortSupports64Bits = 1u << 1,
  kClapAudioPortPrefers64Bits = 1u << 2,
  kClapAudioPortRequiresCommonSampleSize = 1u << 3,
};

// in_place_pair names the port whose buffer may be shared for in-place processing, or
// kClapInvalidId.
struct clap_audio_port_info_t {
  clap_id id;
  char name[256];
  std::uint32_t flags;
  std::uint32_t channel_count;
  const char* port_type;
  clap_id in_place_pair;
};

struct clap_plugin_audio_ports_t {
  std::uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);  // [main-thread]
  bool (*get)(const clap_plugin_t* plugin, std::uint32_t index, bool is_input,
              clap_audio_port_info_t* info);  // [main-thread]
};

struct clap_host_audio_ports_t {
  bool (*is_rescan_flag_supported)(const clap_host_t* host, std::uint32_t flag);  // [main-thread]
  void (*rescan)(const clap_host_t* host, std::uint32_t flags);  // [main-thread]
};

// ---- extension: audio ports config ----
inline constexpr const char* kClapExtAudioPortsConfig = "clap.audio-ports-config";

// One selectable port layout; each main_*_port_type is read only when the matching has_main_* is
// true.
struct clap_audio_ports_config_t {
  clap_id id;
  char name[256];
  std::uint32_t input_port_count;
  std::uint32_t output_port_count;
  bool has_main_input;
  std::uint32_t main_input_channel_count;
  const char* main_input_port_type;
  bool has_main_output;
  std::uint32_t main_output_channel_count;
  const char* main_output_port_type;
};

struct clap_plugin_audio_ports_config_t {
  std::uint32_t (*count)(const clap_plugin_t* plugin);  // [main-thread]
  bool (*get)(const clap_plugin_t* plugin, std::uint32_t index, clap_audio_ports_config_t* config);  // [main-thread]
  bool (*select)(const clap_plugin_t* plugin, clap_id config_id);  // [main-thread] & !active
};

// ---- extension: render ----
inline constexpr const char* kClapExtRender = "clap.render";
// Modes for clap_plugin_render_t::set.
enum : std::int32_t { kClapRenderRealtime = 0, kClapRenderOffline = 1 };

struct clap_plugin_render_t {
  bool (*has_hard_realtime_requirement)(const clap_plugin_t* plugin);  // [main-thread]
  bool (*set)(const clap_plugin_t* plugin, std::int32_t mode);  // [main-thread]
};

// ---- extension: gui ----
inline constexpr const char* kClapExtGui = "clap.gui";
inline constexpr const char* kClapWindowApiX11 = "x11";
inline constexpr const char* kClapWindowApiWin32 = "win32";
// The one this system's hosts embed with.
#if defined(_WIN32)
inline constexpr const char* kClapWindowApiNative = kClapWindowApiWin32;
#else
inline constexpr const char* kClapWindowApiNative = kClapWindowApiX11;
#endif

// api says which union member holds the handle; every member is 8 bytes on a 64-bit build, so with
// the api pointer first the struct is 16 bytes with the handle at 8, as asserted below.
struct clap_window_t {
  const char* api;
  union {
    unsigned long x11;  // X11 window id
    void* cocoa;
    void* win32;
    void* ptr;
  };
};

// Three bools take bytes 0..2 and one padding byte aligns the two uint32 fields to offsets 4 and
// 8, 12 bytes in all.
struct clap_gui_resize_hints_t {
  bool can_resize_horizontally;
  bool can_resize_vertically;
  bool preserve_aspect_ratio;
  std::uint32_t aspect_ratio_width;
  std::uint32_t aspect_ratio_height;
};

// Member order is part of the ABI; the asserts below check the count of 15 and set_parent's slot.
struct clap_plugin_gui_t {
  bool (*is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);  // [main-thread]
  bool (*get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);  // [main-thread]
  bool (*create)(const clap_plugin_t* plugin, const char* api, bool is_floating);  // [main-thread]
  void (*destroy)(const clap_plugin_t* plugin);  // [main-thread]
  bool (*set_scale)(const clap_plugin_t* plugin, double scale);  // [main-thread]
  bool (*get_size)(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height);  // [main-thread]
  bool (*can_resize)(const clap_plugin_t* plugin);  // [main-thread]
  bool (*get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);  // [main-thread]
  bool (*adjust_size)(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height);  // [main-thread]
  bool (*set_size)(const clap_plugin_t* plugin, std::uint32_t width, std::uint32_t height);  // [main-thread]
  bool (*set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);  // [main-thread]
  bool (*set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);  // [main-thread]
  void (*suggest_title)(const clap_plugin_t* plugin, const char* title);  // [main-thread]
  bool (*show)(const clap_plugin_t* plugin);  // [main-thread]
  bool (*hide)(const clap_plugin_t* plugin);  // [main-thread]
};

struct clap_host_gui_t {
  void (*resize_hints_changed)(const clap_host_t* host);  // [thread-safe] & !floating
  bool (*request_resize)(const clap_host_t* host, std::uint32_t width, std::uint32_t height);  // [thread-safe] & !floating
  bool (*request_show)(const clap_host_t* host);  // [thread-safe]
  bool (*request_hide)(const clap_host_t* host);  // [thread-safe]
  void (*closed)(const clap_host_t* host, bool was_destroyed);  // [thread-safe]
};

// ---- extension: timer support ----
inline constexpr const char* kClapExtTimerSupport = "clap.timer-support";

// timer_id is the id register_timer wrote out, so one callback can serve several timers.
struct clap_plugin_timer_support_t {
  void (*on_timer)(const clap_plugin_t* plugin, clap_id timer_id);  // [main-thread]
};

struct clap_host_timer_support_t {
  bool (*register_timer)(const clap_host_t* host, std::uint32_t period_ms, clap_id* timer_id);  // [main-thread]
  bool (*unregister_timer)(const clap_host_t* host, clap_id timer_id);  // [main-thread]
};

// ---- extension: posix fd support ----
inline constexpr const char* kClapExtPosixFdSupport = "clap.posix-fd-support";
// Flags for which events on a descriptor to watch, and which ones occurred when on_fd is called.
enum : std::uint32_t { kClapPosixFdRead = 1u << 0, kClapPosixFdWrite = 1u << 1, kClapPosixFdError = 1u << 2 };

struct clap_plugin_posix_fd_support_t {
  void (*on_fd)(const clap_plugin_t* plugin, int fd, std::uint32_t flags);  // [main-thread]
};

struct clap_host_posix_fd_support_t {
  bool (*register_fd)(const clap_host_t* host, int fd, std::uint32_t flags);  // [main-thread]
  bool (*modify_fd)(const clap_host_t* host, int fd, std::uint32_t flags);  // [main-thread]
  bool (*unregister_fd)(const clap_host_t* host, int fd);  // [main-thread]
};

}  // extern "C"

// Compile-time layout checks for a 64-bit build; a failure means a struct no longer matches what
// the other side reads.
static_assert(sizeof(clap_event_header_t) == 16);
static_assert(sizeof(clap_event_note_t) == 40);
static_assert(sizeof(clap_event_param_value_t) == 56);
static_assert(sizeof(clap_param_info_t) == 16 + 256 + 1024 + 24);
static_assert(offsetof(clap_process_t, audio_outputs) == 32);
static_assert(sizeof(clap_window_t) == 16 && offsetof(clap_window_t, x11) == 8);
static_assert(sizeof(clap_gui_resize_hints_t) == 12);
// 15 pointers with set_parent the eleventh (index 10), so any entry added or dropped before it is
// caught.
static_assert(sizeof(clap_plugin_gui_t) == 15 * sizeof(void*));
static_assert(offsetof(clap_plugin_gui_t, set_parent) == 10 * sizeof(void*));
static_assert(sizeof(clap_host_gui_t) == 5 * sizeof(void*));
