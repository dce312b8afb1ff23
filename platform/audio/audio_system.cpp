/*
 * Turns a scene's "sounds" section into named clips, either generated tones or decoded files, and
 * plays them on one mono SDL device fed by a Mixer. Loading fills the clip table; play looks a
 * clip up, opens the device on first use and returns a voice number that stop and voice_playing
 * take back. The per-frame update takes in files that came late and passes hold and mute states to
 * the mixer's buses. Once the device is open, SDL's callback pulls samples from the same mixer, so
 * other code must go through State::locked. Without a device, play returns -1 and clip queries
 * still answer.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/audio/sound_file.h"
#include "platform/runtime/asset_arrivals.h"
#include "platform/runtime/field_codec.h"
#include "platform/runtime/registry.h"
#include "platform/storage/preferences.h"

namespace mb {

using nlohmann::json;

namespace {

constexpr int kSampleRate = Mixer::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kMaxToneSeconds = 30;

// In the table `samples` is never null, because clip_seconds dereferences it unchecked; a clip
// whose file is still coming holds an empty vector instead.
struct Clip {
  Mixer::Samples samples;
  float volume = 1.0f;
  bool loop = false;
  SoundBus bus = SoundBus::Game;
};

// A sine tone with 5 ms ramps at both ends, so it starts and stops without a click.
std::vector<float> make_tone(double hertz, double seconds, float volume) {
  size_t count = static_cast<size_t>(std::clamp(seconds, 0.0, double(kMaxToneSeconds)) * kSampleRate);
  // Half the tone at most, so the two ramps cannot overlap: a 10-sample tone gets ramp 5 and peaks
  // at 0.8. With 0 or 1 samples the ramp is 0, and the test below avoids dividing by it.
  size_t ramp = std::min<size_t>(kSampleRate / 200, count / 2);
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i) {
    float envelope = 1.0f;
    if (ramp > 0) envelope = std::min({1.0f, float(i) / ramp, float(count - 1 - i) / ramp});
    out[i] = volume * envelope * static_cast<float>(std::sin(kTwoPi * hertz * double(i) / kSampleRate));
  }
  return out;
}

// A finite number at j[key], or `fallback` (reported when present but wrong).
double number_or(const json& j, const char* key, double fallback, const std::string& where, LoadContext& ctx) {
  if (!j.contains(key)) return fallback;
  if (j[key].is_number() && std::isfinite(j[key].get<double>())) return j[key].get<double>();
  ctx.error(where + ": \"" + key + "\" must be a number");
  return fallback;
}

// The clip's loop and bus; problems are reported.
void read_playback(const json& entry, Clip& clip, const std::string& where, LoadContext& ctx) {
  // A wrong value is reported but does not drop the clip, which keeps its default for that
  // setting.
  if (entry.contains("loop")) {
    if (entry["loop"].is_boolean()) clip.loop = entry["loop"].get<bool>();
    else ctx.error(where + ": \"loop\" must be true or false");
  }
  if (!entry.contains("bus")) return;
  static const std::map<std::string, SoundBus> kBuses{
      {"game", SoundBus::Game}, {"ui", SoundBus::Ui}, {"music", SoundBus::Music}};
  auto it = entry["bus"].is_string() ? kBuses.find(entry["bus"].get<std::string>()) : kBuses.end();
  if (it == kBuses.end()) ctx.error(where + ": \"bus\" must be \"game\", \"ui\" or \"music\"");
  else clip.bus = it->second;
}

}  // namespace

static std::shared_ptr<const std::vector<float>> decoded_once(const std::filesystem::path& file, std::string& error);

// SDL keeps a raw pointer to this object as callback data, so it must stay at one address and
// outlive the open device.
struct AudioSystem::State {
  Scene& scene;
  std::map<std::string, Clip, std::less<>> clips;
  // Clips whose files are still coming (asset_arrivals.h): silent until then.
  std::vector<std::pair<std::string, std::filesystem::path>> waiting;
  // The arrival generation last acted on; while it is unchanged and `looking` is off, update
  // checks no files.
  uint64_t seenArrivals = 0;
  bool looking = false;  // files came that may not all be taken yet
  Mixer mixer;  // guarded by the device lock while the device is open
  SDL_AudioDeviceID device = 0;
  bool triedOpening = false;
  bool ownsAudioSubsystem = false;

  explicit State(Scene& s) : scene(s) {}
  bool open();
  void report_silence(const char* what);
  // SDL calls this with the device lock already held, usually on its own thread, so it must stay
  // quick. The length comes in bytes: 1024 mono float samples are 4096 bytes.
  static void callback(void* user, Uint8* stream, int bytes) {
    static_cast<State*>(user)->mixer.mix(reinterpret_cast<float*>(stream), size_t(bytes) / sizeof(float));
  }
  // Runs `f` on the mixer under the device lock.
  template <class F> auto locked(F&& f) {
    SDL_LockAudioDevice(device);
    // The guard unlocks after the result of `f` is computed, and also if `f` throws.
    struct Unlock {
      SDL_AudioDeviceID d;
      ~Unlock() { SDL_UnlockAudioDevice(d); }
    } unlock{device};
    return f(mixer);
  }
};

// A missing device is a fact of the machine, not of one scene: it is told
// once per run, however often scenes reload.
void AudioSystem::State::report_silence(const char* what) {
  static bool told = false;
  if (told) return;
  told = true;
  scene.log(fmt::format("audio: {} ({}); playing silently", what, SDL_GetError()));
}

// Opens the device once, and only in a windowed run (SDL video running).
bool AudioSystem::State::open() {
  // The first outcome is final for this system, even a refusal because video was not running yet,
  // so video must be up before the first play.
  if (triedOpening) return device != 0;
  triedOpening = true;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      report_silence("no audio");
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
  // The last 0 allows no changes to the requested format; SDL converts for the hardware, and the
  // callback can rely on mono floats at kSampleRate.
  device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    report_silence("no audio device");
    return false;
  }
  // SDL opens a device paused, so this call starts it. A scene that is already paused keeps it
  // held, since pause_changed had no device to act on.
  SDL_PauseAudioDevice(device, scene.paused() ? 1 : 0);
  return true;
}

AudioSystem::AudioSystem(Scene& scene) : state_(std::make_unique<State>(scene)) {}

// A reload closes the device: everything fades out first (one fade and one
// device buffer), so the cut never clicks.
AudioSystem::~AudioSystem() {
  if (state_->device) {
    state_->locked([](Mixer& m) { m.stop_all(); });
    // The wait is outside the lock, because the callback needs that lock to render the fade.
    // Closing the device then ends the callbacks before the state is destroyed.
    SDL_Delay(Uint32(Mixer::kStopFadeSeconds * 1000) + 30);
    SDL_CloseAudioDevice(state_->device);
  }
  if (state_->ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::has_clip(const std::string& name) const { return state_->clips.count(name) > 0; }

double AudioSystem::clip_seconds(const std::string& name) const {
  auto it = state_->clips.find(name);
  return it == state_->clips.end() ? 0.0 : double(it->second.samples->size()) / kSampleRate;
}

// A music clip counts as looping even without its own "loop" flag.
bool AudioSystem::clip_loops(const std::string& name) const {
  auto it = state_->clips.find(name);
  return it != state_->clips.end() && (it->second.loop || it->second.bus == SoundBus::Music);
}

SoundBus AudioSystem::clip_bus(const std::string& name) const {
  auto it = state_->clips.find(name);
  return it == state_->clips.end() ? SoundBus::Game : it->second.bus;
}

bool AudioSystem::device_open() const { return state_->device != 0; }

bool AudioSystem::device_paused() const {
  return state_->device && SDL_GetAudioDeviceStatus(state_->device) == SDL_AUDIO_PAUSED;
}

int AudioSystem::play(const std::string& name, float volume, bool loop) {
  auto it = state_->clips.find(name);
  // The name is checked first, so an unknown clip never opens the device.
  if (it == state_->clips.end() || !state_->open()) return -1;
  const Clip& clip = it->second;
  return state_->locked([&](Mixer& m) {
    // Volumes multiply: 0.5 asked on a 0.8 clip plays at 0.4. The caller can add looping but
    // cannot take away a clip's own.
    return m.play(clip.samples, volume * clip.volume, loop || clip.loop, clip.bus);
  });
}

void AudioSystem::stop(int voice) {
  if (!state_->device || voice < 0) return;
  state_->locked([&](Mixer& m) { m.stop(voice); });
}

bool AudioSystem::voice_playing(int voice) const {
  if (!state_->device || voice < 0) return false;
  return state_->locked([&](Mixer& m) { return m.playing(voice); });
}

bool AudioSystem::audible(SoundBus bus) const {
  const Settings& settings = state_->scene.settings();
  return preferences::on(settings, bus == SoundBus::Music ? preferences::kMusic : preferences::kSound);
}

// Takes at most `most` arrived files and keeps looking while that limit is reached. With three
// files arrived and a limit of 1, three calls take one each and a fourth finds none and stops
// looking until the generation changes.
void AudioSystem::take_arrivals(size_t most) {
  State& st = *state_;
  if (st.seenArrivals != AssetArrivals::generation()) {
    st.seenArrivals = AssetArrivals::generation();
    st.looking = !st.waiting.empty();
  }
  if (!st.looking) return;
  size_t taken = 0;
  for (auto w = st.waiting.begin(); w != st.waiting.end() && taken < most;) {
    if (!AssetArrivals::present(w->second.string())) {
      ++w;
      continue;
    }
    std::string error;
    auto samples = decoded_once(w->second, error);
    if (samples) st.clips[w->first].samples = std::move(samples);
    else st.scene.log(fmt::format("{}: {} (sound \"{}\" stays silent)", w->second.string(), error, w->first));
    // Erased after a failed decode too, so a bad file is logged once and its clip keeps its empty
    // samples.
    w = st.waiting.erase(w);
    ++taken;
  }
  if (taken < most) st.looking = false;  // all that came are in
}

size_t AudioSystem::waiting_count() const { return state_->waiting.size(); }

void AudioSystem::update() {
  // Comes before the device test, so late clips get their samples and length in silent runs as
  // well.
  take_arrivals(1);  // a sound a frame: a pack's decoding spreads over frames
  if (!state_->device) return;
  // A time scale of 0 holds only the game bus; interface sounds and music play on.
  bool held = state_->scene.clock().timeScale == 0.0;
  const bool sound = audible(SoundBus::Game), music = audible(SoundBus::Music);
  state_->locked([&](Mixer& m) {
    m.set_paused(SoundBus::Game, held);
    m.set_muted(SoundBus::Game, !sound);
    m.set_muted(SoundBus::Ui, !sound);
    m.set_muted(SoundBus::Music, !music);
  });
}

// Pauses the whole device, every bus included, unlike the hold in update.
void AudioSystem::pause_changed(bool paused) {
  if (state_->device) SDL_PauseAudioDevice(state_->device, paused ? 1 : 0);
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module.mbHoldSound) Module.mbHoldSound(!!$0); }, paused);
#endif
}

// Decoding a level's sounds is most of a scene load, and every reload asks
// for the same files: each file is decoded once per process (while it stays
// unchanged on disk) and its samples are shared by every clip that plays it.
static std::shared_ptr<const std::vector<float>> decoded_once(const std::filesystem::path& file, std::string& error) {
  using Decoded = std::pair<std::filesystem::file_time_type, std::shared_ptr<const std::vector<float>>>;
  static std::mutex mutex;
  static std::map<std::string, Decoded> decoded;
  std::error_code ignored;
  const auto stamp = std::filesystem::last_write_time(file, ignored);
  // Different spellings of one path share an entry: "a/../b.ogg" and "b.ogg" give the same key.
  const std::string key = std::filesystem::absolute(file, ignored).lexically_normal().string();
  {
    std::lock_guard lock(mutex);
    if (auto found = decoded.find(key); found != decoded.end() && found->second.first == stamp)
      return found->second.second;
  }
  // Decoding runs outside the mutex, so two threads may decode the same file at once; the later
  // result replaces the earlier in the map, and both stay valid for their holders. `error` must
  // come in empty, as its text alone marks failure. Failures are not kept, so the next request
  // reads the file again.
  std::vector<float> samples = read_sound_file(file, error);
  if (!error.empty()) return nullptr;
  auto shared = std::make_shared<const std::vector<float>>(std::move(samples));
  std::lock_guard lock(mutex);
  decoded[key] = {stamp, shared};
  return shared;
}

void AudioSystem::load(const json& section, LoadContext& ctx) {
  if (!section.is_object()) {
    ctx.error("expected an object of sounds by name");
    return;
  }
  std::filesystem::path folder = std::filesystem::path(state_->scene.source_name()).parent_path();
  for (const auto& [name, entry] : section.items()) {
    std::string where = "sound \"" + name + "\"";
    Clip clip;
    // A numeric "tone" wins when an entry also has "file".
    if (entry.is_object() && entry.contains("tone") && entry["tone"].is_number()) {
      double seconds = number_or(entry, "seconds", 0.25, where, ctx);
      double volume = number_or(entry, "volume", 0.5, where, ctx);
      clip.samples = std::make_shared<const std::vector<float>>(
          make_tone(entry["tone"].get<double>(), seconds, float(std::clamp(volume, 0.0, 1.0))));
      read_playback(entry, clip, where, ctx);  // a tone's volume is in its samples
    } else if (entry.is_object() && entry.contains("file") && entry["file"].is_string()) {
      std::filesystem::path file = entry["file"].get<std::string>();
      // A path is tried beside the scene file first, counting files still on their way; otherwise
      // it is used as written.
      if (!folder.empty() && (std::filesystem::exists(folder / file) || AssetArrivals::coming((folder / file).string())))
        file = folder / file;
      std::string error;
      if (AssetArrivals::coming(file.string())) {
        clip.samples = std::make_shared<const std::vector<float>>();  // plays nothing until the file comes
        state_->waiting.emplace_back(name, file);
        // Remembers the current generation, so take_arrivals starts looking only after a later
        // arrival.
        state_->seenArrivals = AssetArrivals::generation();
      } else {
        clip.samples = decoded_once(file, error);
      }
      if (!error.empty()) {
        ctx.error(where + ": cannot read \"" + file.string() + "\": " + error);
        // Skips only this entry; the remaining sounds still load.
        continue;
      }
      clip.volume = float(std::clamp(number_or(entry, "volume", 1.0, where, ctx), 0.0, 1.0));
      read_playback(entry, clip, where, ctx);
    } else {
      ctx.error(where + ": needs {\"tone\": hertz, \"seconds\": s} or {\"file\": \"path.ogg\"}");
      continue;
    }
    state_->clips[name] = std::move(clip);
  }
}

// The variable exists for its initializer, which registers the section's loader during static
// initialization.
[[maybe_unused]] static const bool mbSoundsLoader = [] {
  Registry::instance().add_asset_loader("sounds", [](Scene& scene, const json& section, LoadContext& ctx) {
    scene.system<AudioSystem>().load(section, ctx);
  });
  return true;
}();

}  // namespace mb
