#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/field_codec.h"
#include "platform/runtime/registry.h"

namespace mb {

using nlohmann::json;

namespace {

constexpr int kSampleRate = 44100;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kMaxToneSeconds = 30;

struct Voice {
  int id = 0;
  const std::vector<float>* samples = nullptr;
  size_t position = 0;
  float volume = 1.0f;
  bool loop = false;
};

// A sine tone with 5 ms ramps at both ends, so it starts and stops without a click.
std::vector<float> make_tone(double hertz, double seconds, float volume) {
  size_t count = static_cast<size_t>(std::clamp(seconds, 0.0, double(kMaxToneSeconds)) * kSampleRate);
  size_t ramp = std::min<size_t>(kSampleRate / 200, count / 2);
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i) {
    float envelope = 1.0f;
    if (ramp > 0) envelope = std::min({1.0f, float(i) / ramp, float(count - 1 - i) / ramp});
    out[i] = volume * envelope * static_cast<float>(std::sin(kTwoPi * hertz * double(i) / kSampleRate));
  }
  return out;
}

// A WAV file converted to mono float at kSampleRate; empty on any failure.
std::vector<float> load_wav(const std::filesystem::path& path, std::string& error) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.string().c_str(), &spec, &buffer, &length)) {
    error = SDL_GetError();
    return {};
  }
  SDL_AudioCVT cvt;
  std::vector<Uint8> data;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, kSampleRate) >= 0) {
    data.resize(size_t(length) * std::max(cvt.len_mult, 1));
    std::copy(buffer, buffer + length, data.begin());
    cvt.buf = data.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed) SDL_ConvertAudio(&cvt);
    data.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
  } else {
    error = SDL_GetError();
  }
  SDL_FreeWAV(buffer);
  std::vector<float> out(data.size() / sizeof(float));
  std::memcpy(out.data(), data.data(), out.size() * sizeof(float));
  return out;
}

// A finite number at j[key], or `fallback` (reported when present but wrong).
double number_or(const json& j, const char* key, double fallback, const std::string& where, LoadContext& ctx) {
  if (!j.contains(key)) return fallback;
  if (j[key].is_number() && std::isfinite(j[key].get<double>())) return j[key].get<double>();
  ctx.error(where + ": \"" + key + "\" must be a number");
  return fallback;
}

}  // namespace

struct AudioSystem::State {
  Scene& scene;
  std::map<std::string, std::vector<float>, std::less<>> clips;
  std::vector<Voice> voices;  // guarded by the device lock while the device is open
  int nextVoice = 1;
  SDL_AudioDeviceID device = 0;
  bool triedOpening = false;
  bool ownsAudioSubsystem = false;

  explicit State(Scene& s) : scene(s) {}
  bool open();
  void mix(float* out, int frames);
  static void callback(void* user, Uint8* stream, int bytes) {
    static_cast<State*>(user)->mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)));
  }
};

// Opens the device once, and only in a windowed run (SDL video running).
bool AudioSystem::State::open() {
  if (triedOpening) return device != 0;
  triedOpening = true;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      scene.log(fmt::format("audio: no audio ({}); playing silently", SDL_GetError()));
      return false;
    }
    ownsAudioSubsystem = true;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &State::callback;
  want.userdata = this;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    scene.log(fmt::format("audio: no audio device ({}); playing silently", SDL_GetError()));
    return false;
  }
  SDL_PauseAudioDevice(device, 0);
  return true;
}

// Runs on SDL's audio thread with the device locked.
void AudioSystem::State::mix(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices) {
    const std::vector<float>& s = *v.samples;
    for (int i = 0; i < frames && !s.empty(); ++i) {
      if (v.position >= s.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      out[i] += s[v.position++] * v.volume;
    }
  }
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  std::erase_if(voices, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
}

AudioSystem::AudioSystem(Scene& scene) : state_(std::make_unique<State>(scene)) {}

AudioSystem::~AudioSystem() {
  if (state_->device) SDL_CloseAudioDevice(state_->device);
  if (state_->ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::has_clip(const std::string& name) const { return state_->clips.count(name) > 0; }

double AudioSystem::clip_seconds(const std::string& name) const {
  auto it = state_->clips.find(name);
  return it == state_->clips.end() ? 0.0 : double(it->second.size()) / kSampleRate;
}

bool AudioSystem::device_open() const { return state_->device != 0; }

int AudioSystem::play(const std::string& clip, float volume, bool loop) {
  auto it = state_->clips.find(clip);
  if (it == state_->clips.end() || !state_->open()) return -1;
  Voice v{state_->nextVoice++, &it->second, 0, std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f), loop};
  SDL_LockAudioDevice(state_->device);
  state_->voices.push_back(v);
  SDL_UnlockAudioDevice(state_->device);
  return v.id;
}

void AudioSystem::stop(int voice) {
  if (!state_->device || voice < 0) return;
  SDL_LockAudioDevice(state_->device);
  std::erase_if(state_->voices, [voice](const Voice& v) { return v.id == voice; });
  SDL_UnlockAudioDevice(state_->device);
}

bool AudioSystem::voice_playing(int voice) const {
  if (!state_->device || voice < 0) return false;
  SDL_LockAudioDevice(state_->device);
  bool found = std::any_of(state_->voices.begin(), state_->voices.end(), [voice](const Voice& v) { return v.id == voice; });
  SDL_UnlockAudioDevice(state_->device);
  return found;
}

void AudioSystem::load(const json& section, LoadContext& ctx) {
  if (!section.is_object()) {
    ctx.error("expected an object of sounds by name");
    return;
  }
  std::filesystem::path folder = std::filesystem::path(state_->scene.source_name()).parent_path();
  for (const auto& [name, spec] : section.items()) {
    std::string where = "sound \"" + name + "\"";
    if (spec.is_object() && spec.contains("tone") && spec["tone"].is_number()) {
      double seconds = number_or(spec, "seconds", 0.25, where, ctx);
      double volume = number_or(spec, "volume", 0.5, where, ctx);
      state_->clips[name] = make_tone(spec["tone"].get<double>(), seconds, float(std::clamp(volume, 0.0, 1.0)));
    } else if (spec.is_object() && spec.contains("file") && spec["file"].is_string()) {
      std::filesystem::path file = spec["file"].get<std::string>();
      if (!folder.empty() && std::filesystem::exists(folder / file)) file = folder / file;
      std::string error;
      std::vector<float> samples = load_wav(file, error);
      if (!error.empty()) ctx.error(where + ": cannot read \"" + file.string() + "\": " + error);
      else state_->clips[name] = std::move(samples);
    } else {
      ctx.error(where + ": needs {\"tone\": hertz, \"seconds\": s} or {\"file\": \"path.wav\"}");
    }
  }
}

[[maybe_unused]] static const bool mbSoundsLoader = [] {
  Registry::instance().add_asset_loader("sounds", [](Scene& scene, const json& section, LoadContext& ctx) {
    scene.system<AudioSystem>().load(section, ctx);
  });
  return true;
}();

}  // namespace mb
