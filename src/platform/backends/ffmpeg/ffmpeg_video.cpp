// The video module on libavformat, libavcodec, libswscale and libavutil: opens local files only, decodes the
// first picture stream into packed bottom-up bitmaps and the first sound stream into 16-bit samples.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/video_backend.h"

namespace vantora::host {

// The containers a video may come in. Demuxers that read other files or addresses named inside a file
// (playlists, concatenation lists, image sequences, session descriptions) are not among them.
constexpr const char* kFormatWhitelist =
    "avi,mov,mp4,mpeg,mpegts,mpegvideo,m4v,matroska,asf,flv,ogg,dv,nut,mjpeg,h264,hevc";

// Either both fields are set or the stream is not open (-1 and null). OpenStream fills them only
// once the codec has opened, so a codec that is not null is the test for a usable stream.
struct Stream {
  int index = -1;
  AVCodecContext* codec = nullptr;
};

}  // namespace vantora::host

// One decoder serves either the picture or the sound, since Open accepts exactly one of the two
// flags. That is why packet, decoded and ended can be shared: no second reader needs the packets
// that DecodeNext throws away.
struct vantora::host::VideoDecoder {
  AVFormatContext* format = nullptr;
  Stream picture;
  Stream sound;
  AVPacket* packet = nullptr;
  AVFrame* decoded = nullptr;
  // This says only that the file gives no more packets. The codec may still hold frames, so
  // pictureEnded and soundEnded are set later, when DecodeNext fails.
  bool ended = false;  // no more packets for the stream being read

  // Picture state.
  AVRational frameRate{0, 1};
  // In the stream's time base; it is subtracted from each timestamp so that numbering begins at 0
  // even when the file's clock does not.
  std::int64_t startPts = 0;
  // 0 means that the length is unknown; Frame then has no upper bound to check and finds the end
  // by decoding.
  std::int64_t frameCount = 0;
  AVFrame* shown = nullptr;      // the picture of the frame shown last
  // This is the number asked for, while shownPts is the picture's own. With pictures at 0 and 3,
  // asking for 2 shows picture 0: shownIndex is 2 and shownPts is 0.
  std::int64_t shownIndex = -1;  // the frame number it was shown as
  std::int64_t shownPts = -1;    // its own frame number
  AVFrame* ahead = nullptr;      // a picture decoded past the frame shown, not yet used
  // -1 means that ahead holds no picture waiting to be used.
  std::int64_t aheadIndex = -1;
  bool pictureEnded = false;
  std::int32_t bits = 24;
  // Frame returns a pointer into this buffer, so the pointer holds only until a later Frame call
  // rebuilds the bitmap or Close frees the decoder.
  std::vector<std::uint8_t> dib;
  SwsContext* scaler = nullptr;

  // Sound state.
  std::vector<std::int16_t> pending;  // converted samples not yet read
  // Counts single samples, not sample frames, and moves in multiples of channels.
  std::size_t pendingAt = 0;
  std::uint16_t channels = 0;
  bool soundEnded = false;
};

namespace vantora::host {

namespace {

void SetError(char* error, std::size_t size, const char* text) {
  if (error && size) std::snprintf(error, size, "%s", text);
}

void FreeCodec(Stream& stream) {
  if (stream.codec) avcodec_free_context(&stream.codec);
}

// Also takes a half-built decoder, as Open's failure paths need: members not yet made are null,
// which these free calls accept.
void Close(VideoDecoder* decoder) {
  if (!decoder) return;
  FreeCodec(decoder->picture);
  FreeCodec(decoder->sound);
  av_frame_free(&decoder->shown);
  av_frame_free(&decoder->ahead);
  av_frame_free(&decoder->decoded);
  av_packet_free(&decoder->packet);
  sws_freeContext(decoder->scaler);
  if (decoder->format) avformat_close_input(&decoder->format);
  delete decoder;
}

// On failure the stream is left as it was, and a context that did not open is freed here, so Close
// has nothing extra to do.
bool OpenStream(AVFormatContext* format, AVMediaType type, Stream& stream) {
  // With several streams of the type, the library's own ranking picks one.
  const int index = av_find_best_stream(format, type, -1, -1, nullptr, 0);
  if (index < 0) return false;
  const AVCodecParameters* parameters = format->streams[index]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (!codec) return false;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return false;
  if (avcodec_parameters_to_context(context, parameters) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return false;
  }
  stream.index = index;
  stream.codec = context;
  return true;
}

// Reads packets of the stream into its decoder until it gives a frame; false at the end or on an error that
// no further packet mends.
bool DecodeNext(VideoDecoder& decoder, Stream& stream) {
  for (;;) {
    // Frames are taken out before more is put in, because one packet can give several frames or
    // none. Only EAGAIN asks for another packet; the end of draining arrives as a different code
    // and returns false.
    const int got = avcodec_receive_frame(stream.codec, decoder.decoded);
    if (got == 0) return true;
    if (got != AVERROR(EAGAIN)) return false;
    if (decoder.ended) return false;
    const int read = av_read_frame(decoder.format, decoder.packet);
    if (read < 0) {
      decoder.ended = true;
      avcodec_send_packet(stream.codec, nullptr);  // drains the frames the decoder holds back
      continue;
    }
    if (decoder.packet->stream_index == stream.index) {
      // A damaged packet is skipped: the decoder goes on with the next one.
      avcodec_send_packet(stream.codec, decoder.packet);
    }
    // Each successful read hands over a new reference, so it is dropped for packets of other
    // streams too.
    av_packet_unref(decoder.packet);
  }
}

// ---- Pictures --------------------------------------------------------------------------------------------------

std::int64_t FrameNumberOf(const VideoDecoder& decoder, const AVFrame& frame, std::int64_t previous) {
  std::int64_t pts = frame.best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) return previous + 1;
  const AVRational timeBase = decoder.format->streams[decoder.picture.index]->time_base;
  // Converts time to the nearest frame number. With a time base of 1/90000 and 25 frames a second,
  // a timestamp 7200 past startPts is 0.08 seconds, which gives frame 2.
  const std::int64_t number = av_rescale_q_rnd(pts - decoder.startPts, timeBase, av_inv_q(decoder.frameRate),
                                               static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
  // Frames never go back: a file whose times are wrong still plays in order.
  return std::max(number, previous + 1);
}

// The next picture of the stream into ahead; false at the end.
bool FetchAhead(VideoDecoder& decoder) {
  if (decoder.pictureEnded) return false;
  if (!DecodeNext(decoder, decoder.picture)) {
    decoder.pictureEnded = true;
    return false;
  }
  // Once Frame has used ahead, aheadIndex is -1 and shownPts decides. After a restart both are -1,
  // so the first picture gets at least number 0.
  const std::int64_t previous = std::max(decoder.shownPts, decoder.aheadIndex);
  // Moving a reference needs an empty destination, hence the unref first; the move leaves decoded
  // empty for the next call.
  av_frame_unref(decoder.ahead);
  av_frame_move_ref(decoder.ahead, decoder.decoded);
  decoder.aheadIndex = FrameNumberOf(decoder, *decoder.ahead, previous);
  return true;
}

// Moves to a key frame at or before the wanted frame and forgets all picture state. The pictures
// between the two are decoded again by Frame's loop.
bool RestartPicture(VideoDecoder& decoder, std::int64_t frame) {
  const AVStream* stream = decoder.format->streams[decoder.picture.index];
  const std::int64_t target = decoder.startPts + av_rescale_q(frame, av_inv_q(decoder.frameRate), stream->time_base);
  // Three tries, from exact to coarse: the wanted time, the stream's start, then the start of the
  // file by whichever stream the library chooses. If all fail, the decoder's own fields are still
  // unchanged.
  if (av_seek_frame(decoder.format, decoder.picture.index, target, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(decoder.format, decoder.picture.index, decoder.startPts, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(decoder.format, -1, INT64_MIN, 0, 0, 0) < 0)
    return false;
  // Drops the frames and references from before the jump. It also ends draining: a codec that was
  // sent the null packet takes no more input until it is flushed.
  avcodec_flush_buffers(decoder.picture.codec);
  av_frame_unref(decoder.shown);
  av_frame_unref(decoder.ahead);
  // Without this reset, FrameNumberOf's rule against going back would number the earlier pictures
  // after the old position. It also keeps the old bitmap from being returned, since no valid
  // request equals -1.
  decoder.shownIndex = decoder.shownPts = decoder.aheadIndex = -1;
  decoder.ended = decoder.pictureEnded = false;
  return true;
}

// The depths 8 and 16 mark layouts that a bitmap can hold as they are, so MakeBitmap copies their
// rows. Everything else is converted to 24 bits.
std::int32_t BitsFor(int pixelFormat) {
  switch (pixelFormat) {
    case AV_PIX_FMT_PAL8:
    case AV_PIX_FMT_GRAY8:
      return 8;
    case AV_PIX_FMT_RGB555LE:
      return 16;
    default:
      return 24;
  }
}

// Writes the shown picture into the packed bitmap.
bool MakeBitmap(VideoDecoder& decoder) {
  const AVFrame& frame = *decoder.shown;
  const int width = frame.width;
  const int height = frame.height;
  // The limits also keep the sizes below in range: the widest 24-bit row takes 98304 bytes, and
  // 32767 of them still fit the header's unsigned 32-bit size field.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return false;
  // A picture whose format no longer suits the first frame's depth becomes 24 bits.
  std::int32_t bits = decoder.bits;
  if (bits != 24 && BitsFor(frame.format) != bits) bits = 24;
  // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 15 bytes and take 16.
  const std::int64_t stride = (std::int64_t{width} * bits / 8 + 3) & ~std::int64_t{3};
  const std::size_t colours = bits == 8 ? 256 : 0;
  // The pixels follow the 40-byte header and, at 8 bits, 256 colours of 4 bytes, so they start at
  // 1064 or at 40.
  const std::size_t start = 40 + 4 * colours;
  decoder.dib.assign(start + static_cast<std::size_t>(stride * height), 0);
  std::uint8_t* h = decoder.dib.data();
  // Writes the low byte first, as the bitmap header requires, whatever the machine's byte order.
  const auto put32 = [](std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(h, 40);
  put32(h + 4, static_cast<std::uint32_t>(width));
  // A positive height means that the bottom row comes first, which both pixel paths below follow.
  put32(h + 8, static_cast<std::uint32_t>(height));
  // Planes and depth are 16-bit fields whose high bytes are already 0 from the assign, as is the
  // compression field, which means uncompressed.
  h[12] = 1;
  h[14] = static_cast<std::uint8_t>(bits);
  put32(h + 20, static_cast<std::uint32_t>(stride * height));
  put32(h + 32, static_cast<std::uint32_t>(colours));
  std::uint8_t* pixels = h + start;
  if (bits == 8) {
    std::uint8_t* table = h + 40;
    for (int i = 0; i < 256; ++i) {
      // The default is a grey ramp, for example 0x808080 for entry 128. A palette picture replaces
      // it with its own entry, a native 32-bit ARGB value, so the shifts yield blue, green and
      // red; the fourth byte stays 0.
      std::uint32_t argb = static_cast<std::uint32_t>(i * 0x010101);
      if (frame.format == AV_PIX_FMT_PAL8 && frame.data[1]) std::memcpy(&argb, frame.data[1] + 4 * i, 4);
      table[4 * i] = static_cast<std::uint8_t>(argb);
      table[4 * i + 1] = static_cast<std::uint8_t>(argb >> 8);
      table[4 * i + 2] = static_cast<std::uint8_t>(argb >> 16);
    }
  }
  if (bits != 24) {
    // Only the visible bytes are copied, because the decoder's rows may be padded differently from
    // the bitmap's. Row 0 goes to the last place in the buffer.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bits / 8);
    for (int y = 0; y < height; ++y)
      std::memcpy(pixels + stride * (height - 1 - y), frame.data[0] + std::int64_t{frame.linesize[0]} * y, rowBytes);
    return true;
  }
  // The scaler is kept between pictures and replaced when the size or format changes. Source and
  // destination sizes are equal, so it converts only the pixel format.
  decoder.scaler = sws_getCachedContext(decoder.scaler, width, height, static_cast<AVPixelFormat>(frame.format), width,
                                        height, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
  if (!decoder.scaler) return false;
  // Bottom-up: the destination starts at its last row and steps back.
  std::uint8_t* destination[4] = {pixels + stride * (height - 1), nullptr, nullptr, nullptr};
  const int destinationStride[4] = {-static_cast<int>(stride), 0, 0, 0};
  return sws_scale(decoder.scaler, frame.data, frame.linesize, 0, height, destination, destinationStride) == height;
}

// Shows the latest picture whose number is not past the one asked for. The result belongs to the
// decoder; null means a bad request, the end or a failure.
const std::uint8_t* Frame(VideoDecoder* decoder, std::int64_t frame, std::size_t* size) {
  if (!decoder || !decoder->picture.codec || frame < 0) return nullptr;
  if (decoder->frameCount > 0 && frame >= decoder->frameCount) return nullptr;
  // The same request again costs no decoding. An empty dib means that the last attempt built no
  // bitmap.
  if (frame == decoder->shownIndex && !decoder->dib.empty()) {
    if (size) *size = decoder->dib.size();
    return decoder->dib.data();
  }
  // Going back, or far ahead, starts again from the key frame before the frame.
  constexpr std::int64_t kFarAhead = 250;
  // Before the first picture is shown, shownIndex is -1 and neither test holds, so decoding simply
  // runs forward from the start.
  if (frame < decoder->shownIndex || (decoder->shownIndex >= 0 && frame - decoder->shownIndex > kFarAhead)) {
    if (!RestartPicture(*decoder, frame)) return nullptr;
  }
  bool advanced = false;
  // With pictures at 0, 3 and 6 and frame 4 asked for, 0 and then 3 move into shown, and 6 is
  // fetched but stays in ahead because it is past 4. Asking for 5 next stops at once on that 6 and
  // keeps picture 3.
  for (;;) {
    if (decoder->aheadIndex < 0 && !FetchAhead(*decoder)) break;
    // The first picture after a restart stands for every frame up to it.
    if (decoder->aheadIndex > frame && decoder->shownPts >= 0) break;
    av_frame_unref(decoder->shown);
    av_frame_move_ref(decoder->shown, decoder->ahead);
    decoder->shownPts = decoder->aheadIndex;
    decoder->aheadIndex = -1;
    advanced = true;
    if (decoder->shownPts >= frame) break;
  }
  // No picture has been decoded since the start or the last restart.
  if (decoder->shownPts < 0) return nullptr;
  // Past the last picture: only a file that tells its length repeats it to the end.
  if (decoder->aheadIndex < 0 && decoder->pictureEnded && frame > decoder->shownPts && decoder->frameCount <= 0)
    return nullptr;
  // When the loop moved nothing, dib already holds the shown picture and only its frame number
  // changes.
  if (advanced || decoder->dib.empty()) {
    if (!MakeBitmap(*decoder)) {
      // An emptied dib makes the next call build again instead of returning a half-written bitmap.
      decoder->dib.clear();
      decoder->shownIndex = -1;
      return nullptr;
    }
  }
  decoder->shownIndex = frame;
  if (size) *size = decoder->dib.size();
  return decoder->dib.data();
}

// ---- Sound -----------------------------------------------------------------------------------------------------

std::int16_t SampleAt(const AVFrame& frame, int channel, int index) {
  const int channels = frame.ch_layout.nb_channels;
  // Planar sound has one plane for each channel; packed sound interleaves them all in plane 0. In
  // packed stereo, channel 1 of sample 3 is at 3 * 2 + 1 = 7.
  const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame.format));
  const int plane = planar ? channel : 0;
  const int at = planar ? index : index * channels + channel;
  const std::uint8_t* data = frame.extended_data[plane];
  // Maps a planar format to its packed twin, so one case serves both layouts.
  switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(frame.format))) {
    case AV_SAMPLE_FMT_U8:
      // Unsigned samples are centred on 128: 0 becomes -32768 and 255 becomes 32512.
      return static_cast<std::int16_t>((data[at] - 128) << 8);
    case AV_SAMPLE_FMT_S16: {
      std::int16_t v;
      std::memcpy(&v, data + 2 * at, 2);
      return v;
    }
    case AV_SAMPLE_FMT_S32: {
      std::int32_t v;
      std::memcpy(&v, data + 4 * at, 4);
      return static_cast<std::int16_t>(v >> 16);
    }
    case AV_SAMPLE_FMT_FLT: {
      float v;
      std::memcpy(&v, data + 4 * at, 4);
      // Decoded floats can go beyond 1.0, and converting such a value to 16 bits unclamped would
      // be out of range. 0.5 gives 16383.
      return static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    }
    case AV_SAMPLE_FMT_DBL: {
      double v;
      std::memcpy(&v, data + 8 * at, 8);
      return static_cast<std::int16_t>(std::clamp(v, -1.0, 1.0) * 32767.0);
    }
    default:
      // Other formats give silence of the right length, so positions still count correctly.
      return 0;
  }
}

// Converts the next sound frame into pending; false at the end. start is its first sample frame, or -1 when the
// file does not tell.
bool RefillSound(VideoDecoder& decoder, std::int64_t* start = nullptr) {
  // Once set, soundEnded keeps further reads away from the decoder until SeekSound clears it.
  if (decoder.soundEnded || !DecodeNext(decoder, decoder.sound)) {
    decoder.soundEnded = true;
    return false;
  }
  const AVFrame& frame = *decoder.decoded;
  if (start) {
    // The start is measured from the stream's own beginning in sample frames: 45000 ticks of
    // 1/90000 second at 44100 a second give 22050.
    const AVStream* stream = decoder.format->streams[decoder.sound.index];
    const std::int64_t origin = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    *start = frame.best_effort_timestamp == AV_NOPTS_VALUE
                 ? -1
                 : av_rescale_q(frame.best_effort_timestamp - origin, stream->time_base,
                                AVRational{1, decoder.sound.codec->sample_rate});
  }
  const int sourceChannels = std::max(frame.ch_layout.nb_channels, 1);
  // Replaces whatever was pending, so a caller must have used it up or want it dropped.
  decoder.pending.clear();
  decoder.pendingAt = 0;
  decoder.pending.reserve(static_cast<std::size_t>(frame.nb_samples) * decoder.channels);
  for (int i = 0; i < frame.nb_samples; ++i) {
    // A mono frame feeds both output channels from channel 0; with more than two channels, only
    // the first two are heard.
    for (int c = 0; c < decoder.channels; ++c)
      decoder.pending.push_back(SampleAt(frame, std::min(c, sourceChannels - 1), i));
  }
  av_frame_unref(decoder.decoded);
  return true;
}

// Gives fewer frames than asked only when the sound has ended, so a short count can serve as the
// end mark. samples must have room for frames * channels values.
std::size_t ReadSound(VideoDecoder* decoder, std::int16_t* samples, std::size_t frames) {
  if (!decoder || !decoder->sound.codec) return 0;
  std::size_t done = 0;
  while (done < frames) {
    // A decoded frame without samples leaves pending empty; nothing is taken and the loop fetches
    // the next one.
    if (decoder->pendingAt >= decoder->pending.size() && !RefillSound(*decoder)) break;
    // The division is sound because Open sets channels to 1 or 2 whenever a sound stream was
    // opened.
    const std::size_t available = (decoder->pending.size() - decoder->pendingAt) / decoder->channels;
    const std::size_t take = std::min(available, frames - done);
    std::memcpy(samples + done * decoder->channels, decoder->pending.data() + decoder->pendingAt,
                take * decoder->channels * sizeof(std::int16_t));
    decoder->pendingAt += take * decoder->channels;
    done += take;
  }
  return done;
}

bool SeekSound(VideoDecoder* decoder, std::int64_t frame) {
  if (!decoder || !decoder->sound.codec || frame < 0) return false;
  const AVStream* stream = decoder->format->streams[decoder->sound.index];
  const std::int64_t origin = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  const std::int64_t target =
      origin + av_rescale_q(frame, AVRational{1, decoder->sound.codec->sample_rate}, stream->time_base);
  if (av_seek_frame(decoder->format, decoder->sound.index, target, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(decoder->format, -1, INT64_MIN, 0, 0, 0) < 0)
    return false;
  // As with pictures, the codec must forget the old position and leave draining before it takes
  // packets from the new one.
  avcodec_flush_buffers(decoder->sound.codec);
  decoder->pending.clear();
  decoder->pendingAt = 0;
  decoder->ended = decoder->soundEnded = false;
  // Seeking lands at or before the target: the samples before it are dropped.
  std::int64_t start = 0;
  for (;;) {
    // Nothing decodes after the seek, so the target is at or past the end; only a seek to 0 still
    // counts as done.
    if (!RefillSound(*decoder, &start)) return frame == 0;
    // Without a timestamp nothing can be trimmed, so reading starts with this frame.
    if (start < 0) return true;
    const std::int64_t frames = static_cast<std::int64_t>(decoder->pending.size() / decoder->channels);
    // For a target of 5000, a frame covering 3072 to 4095 is skipped whole. The next, from 4096 to
    // 5119, is kept and its first 904 sample frames are passed over, which is 1808 samples in
    // stereo.
    if (start + frames <= frame) continue;
    if (start < frame) decoder->pendingAt = static_cast<std::size_t>(frame - start) * decoder->channels;
    return true;
  }
}

// ---- Opening ---------------------------------------------------------------------------------------------------

VideoDecoder* Open(const char* path, std::uint32_t flags, char* error, std::size_t errorSize) {
  av_log_set_level(AV_LOG_QUIET);
  if (!path || !*path) {
    SetError(error, errorSize, "no file");
    return nullptr;
  }
  auto* decoder = new VideoDecoder;
  decoder->format = avformat_alloc_context();
  decoder->packet = av_packet_alloc();
  decoder->decoded = av_frame_alloc();
  decoder->shown = av_frame_alloc();
  decoder->ahead = av_frame_alloc();
  if (!decoder->format || !decoder->packet || !decoder->decoded || !decoder->shown || !decoder->ahead) {
    Close(decoder);
    SetError(error, errorSize, "out of memory");
    return nullptr;
  }
  // The context frees these strings itself, so they must come from the library's own allocator.
  decoder->format->format_whitelist = av_strdup(kFormatWhitelist);
  decoder->format->protocol_whitelist = av_strdup("file");
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // Keeps the mov demuxer from following tracks stored in other files. Other demuxers leave the
  // entry unused in options, which is freed either way.
  av_dict_set(&options, "enable_drefs", "0", 0);
  // The "file:" prefix keeps a name holding a colon from naming a protocol.
  const std::string url = std::string("file:") + path;
  const int opened = avformat_open_input(&decoder->format, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    decoder->format = nullptr;  // freed by the failed open
    Close(decoder);
    SetError(error, errorSize, "cannot open the file");
    return nullptr;
  }
  // Some containers describe their streams only in the packets. This reads some of them to fill in
  // the parameters and queues them, so decoding still starts at the first.
  if (avformat_find_stream_info(decoder->format, nullptr) < 0) {
    Close(decoder);
    SetError(error, errorSize, "cannot read the file");
    return nullptr;
  }
  if (flags != kVideoPicture && flags != kVideoSound) {
    Close(decoder);
    SetError(error, errorSize, "one stream at a time");
    return nullptr;
  }
  const bool picture = (flags & kVideoPicture) && OpenStream(decoder->format, AVMEDIA_TYPE_VIDEO, decoder->picture);
  const bool sound = (flags & kVideoSound) && OpenStream(decoder->format, AVMEDIA_TYPE_AUDIO, decoder->sound);
  if ((flags & kVideoPicture) && !picture) {
    // Tells a missing stream from one that could not be decoded, and must ask before Close frees
    // the format.
    const bool found = av_find_best_stream(decoder->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) >= 0;
    Close(decoder);
    SetError(error, errorSize, found ? kVideoNoPictureDecoder : kVideoNoPictureStream);
    return nullptr;
  }
  // Lets the demuxer skip the other streams' data; DecodeNext still checks each packet's stream.
  for (unsigned i = 0; i < decoder->format->nb_streams; ++i) {
    const int index = static_cast<int>(i);
    if (index != decoder->picture.index && index != decoder->sound.index)
      decoder->format->streams[i]->discard = AVDISCARD_ALL;
  }
  if (sound) {
    decoder->channels = static_cast<std::uint16_t>(std::clamp(decoder->sound.codec->ch_layout.nb_channels, 1, 2));
    // The rate becomes a denominator in the time conversions, so it must be positive. Dropping the
    // codec here leads to the refusal below.
    if (decoder->sound.codec->sample_rate <= 0) {
      FreeCodec(decoder->sound);
      decoder->sound.index = -1;
    }
  }
  if (picture) {
    AVStream* stream = decoder->format->streams[decoder->picture.index];
    decoder->frameRate = av_guess_frame_rate(decoder->format, stream, nullptr);
    // The rate is inverted for every conversion, so neither part may be 0; 25 a second stands in
    // when the file gives none.
    if (decoder->frameRate.num <= 0 || decoder->frameRate.den <= 0) decoder->frameRate = AVRational{25, 1};
    decoder->startPts = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    decoder->frameCount = stream->nb_frames;
    // Without a stored count, the length comes from the duration: 10 seconds at 25 a second are
    // 250 frames.
    if (decoder->frameCount <= 0 && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
      decoder->frameCount = av_rescale_q(stream->duration, stream->time_base, av_inv_q(decoder->frameRate));
    if (decoder->frameCount < 0) decoder->frameCount = 0;
    // The first frame tells the depth of all.
    if (!FetchAhead(*decoder)) {
      Close(decoder);
      SetError(error, errorSize, "no frame");
      return nullptr;
    }
    // That picture stays in ahead, so Info can read its size and the first Frame call uses it
    // without decoding again.
    decoder->bits = BitsFor(decoder->ahead->format);
  }
  if (!picture && !decoder->sound.codec) {
    Close(decoder);
    SetError(error, errorSize, "nothing to decode");
    return nullptr;
  }
  return decoder;
}

void Info(const VideoDecoder* decoder, VideoInfo* info) {
  if (!decoder || !info) return;
  *info = {};
  if (decoder->picture.codec) {
    // After Open the first picture waits in ahead; once used, it is in shown. An emptied frame has
    // width 0, and when both are empty the codec's size is used.
    const AVFrame* first = decoder->ahead->width > 0 ? decoder->ahead : decoder->shown;
    info->width = first->width > 0 ? first->width : decoder->picture.codec->width;
    info->height = first->height > 0 ? first->height : decoder->picture.codec->height;
    info->rateNumerator = decoder->frameRate.num;
    info->rateDenominator = decoder->frameRate.den;
    info->frameCount = decoder->frameCount;
    info->bitsPerPixel = decoder->bits;
  }
  if (decoder->sound.codec) {
    info->hasAudio = true;
    info->audioRate = static_cast<std::uint32_t>(decoder->sound.codec->sample_rate);
    info->audioChannels = decoder->channels;
  }
}

constexpr VideoBackend kBackend = {
    .version = kVideoBackendVersion,
    .open = Open,
    .close = Close,
    .info = Info,
    .frame = Frame,
    .readSound = ReadSound,
    .seekSound = SeekSound,
};

}  // namespace

}  // namespace vantora::host

extern "C" __attribute__((visibility("default"))) const vantora::host::VideoBackend* VantoraVideoBackend() {
  return &vantora::host::kBackend;
}
