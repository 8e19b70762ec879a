/*
 * Keeps the sounding voices as columns indexed by lane, in two regions. Voices with a rate ratio
 * above 1 fill lanes downward from lane_capacity - 1, and the rest fill upward from 0. Each voice
 * also has a place in pool order. order_ maps places to lanes and place_ maps lanes back to
 * places, while pan data is stored by place. push and remove_inactive must keep order_ and place_
 * inverse to each other.
 */
#include "grain_node/voice_pool.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "grain_node/voice_render.hpp"

namespace morvane {

VoicePool::VoicePool(std::size_t channels)
    : lanes_(std::make_unique<VoiceLanes>()), pan_(voice_capacity * channels, 0.0f),
      pan_channels_(channels > 2 ? 2 * voice_capacity : 0, 0), pan_pair_(channels > 2 ? 2 * voice_capacity : 0, 0.0f),
      channels_(channels) {}

void VoicePool::push(const GrainVoice& v) {
  VoiceLanes& l = *lanes_;
  // NaN ratios freeze the read position: the slow region.
  const std::size_t i = v.rate_ratio > 1.0f ? lane_capacity - ++high_count_ : low_count_++;
  const std::size_t place = count_++;
  order_[place] = static_cast<std::uint16_t>(i);
  place_[i] = static_cast<std::uint16_t>(place);
  l.s0[i] = v.ladder.s0;
  l.s1[i] = v.ladder.s1;
  l.s2[i] = v.ladder.s2;
  l.s3[i] = v.ladder.s3;
  l.px[i] = v.ladder.px;
  l.p[i] = v.ladder.p;
  l.k[i] = v.ladder.k;
  l.feedback[i] = v.ladder.feedback;
  l.read_position[i] = v.read_position;
  l.written[i] = v.written;
  l.position[i] = v.player.position;
  l.end_frame[i] = v.player.end_frame;
  const auto& channels = v.player.sample->channels;
  l.data[i] = channels.empty() ? nullptr : channels[v.player.channel].data();
  l.voice_gain[i] = v.voice_gain;
  l.rate_ratio[i] = v.rate_ratio;
  l.duration[i] = v.duration;
  l.elapsed[i] = v.elapsed;
  l.active[i] = v.active;
  l.envelope[i] = v.envelope;
  l.env_time[i] = v.envelope.time;
  l.env_next_point_time[i] = v.envelope.next_point_time;
  l.env_time_step[i] = v.envelope.time_step;
  l.env_value[i] = v.envelope.value;
  l.env_slope[i] = v.envelope.slope;
  // A new voice has filtered nothing yet; its history reads as silence.
  for (auto& h : l.history) h[i] = 0.0f;
  l.cutoff_hz[i] = v.cutoff_hz;
  l.sample[i] = v.player.sample;
  std::copy_n(v.pan_gains.begin(), channels_, pan_gains(place));
  if (channels_ > 2) {
    // The pan law gives at most two neighbouring non-zero gains.
    std::size_t first = 0;
    while (first + 1 < channels_ && v.pan_gains[first] == 0.0f) ++first;
    pan_channels_[2 * place] = static_cast<std::uint32_t>(first);
    pan_channels_[2 * place + 1] = static_cast<std::uint32_t>(first + 1);
    pan_pair_[2 * place] = v.pan_gains[first];
    pan_pair_[2 * place + 1] = first + 1 < channels_ ? v.pan_gains[first + 1] : 0.0f;
  }
}

void VoicePool::move_voice(std::size_t from, std::size_t to) {
  VoiceLanes& l = *lanes_;
  l.s0[to] = l.s0[from];
  l.s1[to] = l.s1[from];
  l.s2[to] = l.s2[from];
  l.s3[to] = l.s3[from];
  l.px[to] = l.px[from];
  l.p[to] = l.p[from];
  l.k[to] = l.k[from];
  l.feedback[to] = l.feedback[from];
  l.read_position[to] = l.read_position[from];
  l.written[to] = l.written[from];
  l.position[to] = l.position[from];
  l.end_frame[to] = l.end_frame[from];
  l.data[to] = l.data[from];
  l.voice_gain[to] = l.voice_gain[from];
  l.rate_ratio[to] = l.rate_ratio[from];
  l.duration[to] = l.duration[from];
  l.elapsed[to] = l.elapsed[from];
  l.active[to] = l.active[from];
  l.envelope[to] = l.envelope[from];
  l.env_time[to] = l.env_time[from];
  l.env_next_point_time[to] = l.env_next_point_time[from];
  l.env_time_step[to] = l.env_time_step[from];
  l.env_value[to] = l.env_value[from];
  l.env_slope[to] = l.env_slope[from];
  for (auto& h : l.history) h[to] = h[from];
  l.cutoff_hz[to] = l.cutoff_hz[from];
  l.sample[to] = std::move(l.sample[from]);
  place_[to] = place_[from];
  // Pan data is not moved, since it is stored by place and the place does not change here.
  order_[place_[to]] = static_cast<std::uint16_t>(to);
}

void VoicePool::move_pan(std::size_t from, std::size_t to) {
  std::copy_n(pan_gains(from), channels_, pan_gains(to));
  if (channels_ > 2) {
    pan_channels_[2 * to] = pan_channels_[2 * from];
    pan_channels_[2 * to + 1] = pan_channels_[2 * from + 1];
    pan_pair_[2 * to] = pan_pair_[2 * from];
    pan_pair_[2 * to + 1] = pan_pair_[2 * from + 1];
  }
}

namespace {

// Whether none of the eight flags from `flags` on is 0.
bool eight_active(const std::uint8_t* flags) {
  std::uint64_t x;
  std::memcpy(&x, flags, sizeof x);
  // The expression is non-zero exactly when some byte of x is 0, so the eight flags are all set
  // only when it is 0.
  return ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) == 0;
}

}  // namespace

bool VoicePool::all_active(std::size_t begin, std::size_t end) const {
  const std::uint8_t* flags = lanes_->active;
  std::size_t i = begin;
  for (; i + 8 <= end; i += 8) {
    if (!eight_active(flags + i)) return false;
  }
  for (; i < end; ++i) {
    if (!flags[i]) return false;
  }
  return true;
}

void VoicePool::remove_inactive() {
  // Most samples end no voice.
  if (all_active(0, low_count_) && all_active(lane_capacity - high_count_, lane_capacity)) return;
  VoiceLanes& l = *lanes_;
  std::size_t i = 0;
  while (i < count_) {
    const std::size_t lane = order_[i];
    if (l.active[lane]) {
      ++i;
      continue;
    }
    // The lane's region closes up: its outermost voice moves in.
    const std::size_t outermost = lane < low_count_ ? --low_count_ : lane_capacity - high_count_--;
    if (lane != outermost) {
      move_voice(outermost, lane);
    } else {
      // Nothing moves into this lane, so the ended voice's handle is released here. Otherwise
      // move_voice's move assignment replaces it.
      l.sample[lane].reset();
    }
    // The pool's last voice takes place i and is examined next.
    const std::size_t last = count_ - 1;
    if (i != last) {
      order_[i] = order_[last];
      place_[order_[i]] = static_cast<std::uint16_t>(i);
      move_pan(last, i);
    }
    --count_;
  }
}

void VoicePool::clear() {
  // Only the handles are released; the other lane data is overwritten by later pushes.
  for (std::size_t i = 0; i < count_; ++i) lanes_->sample[order_[i]].reset();
  count_ = 0;
  low_count_ = 0;
  high_count_ = 0;
}

// The per-tick columns are loaded into the envelope struct, the segment is computed there, and the
// new point time, value and slope are written back.
void next_envelope_segment_lane(VoiceLanes& l, std::size_t i) {
  GrainEnvelope& e = l.envelope[i];
  e.time = l.env_time[i];
  e.next_point_time = l.env_next_point_time[i];
  e.time_step = l.env_time_step[i];
  next_envelope_segment(e);
  l.env_next_point_time[i] = e.next_point_time;
  l.env_value[i] = e.value;
  l.env_slope[i] = e.slope;
}

}  // namespace morvane
