/*
 * Wraps one lazily created sound pool that lives in function-local state. The first call to bank()
 * tries to open the device; if that fails, it shows one alert and every later call finds no pool
 * and returns early. Sounds are loaded under their id as the key and played under a caller-chosen
 * name. The flood sound is a single id chosen per locale and played under one fixed name.
 */
#include "ui/SoundManager.h"

#include <array>
#include <memory>

#include "platform/Alert.h"
#include "util/Errors.h"
#include "util/ResourceArchive.h"

namespace quorvel::ui {

namespace {

// Position i holds the file for sound id i: loadSound loads kPaths[id] under key id, and getPath
// returns it.
const std::array<std::string, SoundManager::NUM_SOUNDS> kPaths = {
    "media/audio/title.ogg",           "media/audio/intermission.ogg",   "media/audio/level_complete.ogg",
    "media/audio/death.ogg",           "media/audio/game_over.ogg",      "media/audio/walk.ogg",
    "media/audio/clock_tick.ogg",      "media/audio/flood_water.ogg",    "media/audio/flood_lava.ogg",
    "media/audio/flood_avalanche.ogg", "media/audio/flood_rats.ogg",     "media/audio/flood_ghosts.ogg",
    "media/audio/ambient_jungle.ogg",  "media/audio/ambient_tiki.ogg",   "media/audio/ambient_mountains.ogg",
    "media/audio/ambient_temple.ogg",  "media/audio/ambient_prison.ogg", "media/audio/quake.ogg",
    "media/audio/lightning.ogg",       "media/audio/tiki.ogg",           "media/audio/point_tick.ogg",
    "media/audio/point_newlife.ogg",
};

// Per locale (jungle, tiki, mountains, temple, prison).
constexpr std::array<int, 5> kAmbientSounds = {12, 13, 14, 15, 16};
// Indexed by locale like kAmbientSounds. Entries are not in id order: locale 3 takes id 11 and
// locale 4 takes id 10.
constexpr std::array<int, 5> kFloodSounds = {7, 8, 9, 11, 10};
// Unloaded in this order when a level's tile sets change.
constexpr std::array<int, 10> kLocaleSoundUnloadOrder = {9, 11, 8, 10, 7, 12, 14, 16, 15, 13};

// The one play name for the flood, so pause, resume and stop reach whichever flood sound was
// started.
const std::string kFloodKey = "flood_playing";

struct State {
    bool initialised = false;
    std::unique_ptr<sound::SoundPool> soundBank;
    int floodSound = SoundManager::SOUND_FLOOD_WATER;
    std::optional<std::string> deviceName;
};

State& state() {
    static State s;
    return s;
}

// Decided once: either a working pool or sound off for the whole run, after one alert.
sound::SoundPool* bank() {
    State& s = state();
    // The flag is set before the attempt, so a failed device is not retried and the alert appears
    // only once.
    if (!s.initialised) {
        s.initialised = true;
        try {
            s.soundBank = std::make_unique<sound::SoundPool>(s.deviceName);
        } catch (const std::exception&) {
            s.soundBank.reset();
            platform::Alert::show("Could Not Initialize Sound",
                                  "An error occurred attempting to initialize a sound card.  Sounds will be disabled.");
        }
        // Every initialisation, including one after resetForTesting, starts again from the first
        // flood sound.
        s.floodSound = SoundManager::SOUND_FLOOD_WATER;
    }
    return s.soundBank.get();
}

// Throws IndexError for ids outside 0 to NUM_SOUNDS - 1.
void checkId(int id) {
    if (id < 0 || id >= SoundManager::NUM_SOUNDS) throw IndexError("sound id " + std::to_string(id) + " is not valid");
}

}  // namespace

void SoundManager::playSound(int id, const std::string& key) {
    sound::SoundPool* pool = bank();
    // With sound off the call returns before checkId, so a bad id throws only while a pool exists.
    // A sound that is not loaded is skipped silently.
    if (!pool) return;
    checkId(id);
    if (pool->hasSound(id)) pool->playSound(id, key, getVolume(id), 0.0f, getLooping(id));
}

void SoundManager::stopSound(const std::string& key) {
    if (auto* pool = bank()) pool->stopSound(key);
}

void SoundManager::pauseSound(const std::string& key) {
    if (auto* pool = bank()) pool->pauseSound(key);
}

void SoundManager::resumeSound(const std::string& key) {
    if (auto* pool = bank()) pool->resumeSound(key);
}

bool SoundManager::isPlaying(const std::string& key) {
    auto* pool = bank();
    return pool && pool->isPlaying(key);
}

bool SoundManager::isPaused(const std::string& key) {
    auto* pool = bank();
    return pool && pool->isPaused(key);
}

void SoundManager::stopAllSounds() {
    if (auto* pool = bank()) pool->stopAllSounds();
}

void SoundManager::pauseAllSounds() {
    if (auto* pool = bank()) pool->pauseAllSounds();
}

void SoundManager::resumeAllSounds() {
    if (auto* pool = bank()) pool->resumeAllSounds();
}

void SoundManager::loadSound(int id) {
    if (!bank()) return;
    // Unlike unloadSound and getPath, an id out of range is ignored here rather than thrown.
    if (id < 0 || id >= NUM_SOUNDS) return;
    load(id, kPaths[id]);
}

void SoundManager::load(int fileKey, const std::string& path) {
    auto* pool = bank();
    // A key that is already loaded is left alone, so repeated loads are cheap and never reload the
    // file.
    if (!pool || pool->hasSound(fileKey)) return;
    // A missing resource still goes through the pool, which reports it like any unreadable file.
    auto location = util::ResourceArchive::locate(path);
    pool->loadSound(fileKey, location ? *location : util::ResourceLocation::file(path), 1);
}

void SoundManager::unloadSound(int id) {
    auto* pool = bank();
    if (!pool) return;
    checkId(id);
    if (pool->hasSound(id)) pool->unloadSound(id);
}

void SoundManager::loadTileSetSounds(int locale) {
    auto* pool = bank();
    if (!pool) return;
    // Every locale's ambient and flood sounds are unloaded first, whatever the new locale is. An
    // invalid locale therefore leaves none of them loaded. For example, locale 2 then loads ids 14
    // and 9.
    for (int id : kLocaleSoundUnloadOrder) {
        if (pool->hasSound(id)) pool->unloadSound(id);
    }
    if (locale < 0 || locale >= static_cast<int>(kAmbientSounds.size())) return;
    loadSound(kAmbientSounds[locale]);
    loadSound(kFloodSounds[locale]);
}

void SoundManager::setFloodSound(int locale) {
    if (!bank()) return;
    if (locale < 0 || locale >= static_cast<int>(kFloodSounds.size())) return;
    // Only picks the id and loads nothing. playFloodSound skips it unless loadTileSetSounds has
    // loaded it.
    state().floodSound = kFloodSounds[locale];
}

int SoundManager::getFloodSound() { return state().floodSound; }

void SoundManager::playFloodSound() { playSound(state().floodSound, kFloodKey); }
void SoundManager::pauseFloodSound() { pauseSound(kFloodKey); }
void SoundManager::resumeFloodSound() { resumeSound(kFloodKey); }
void SoundManager::stopFloodSound() { stopSound(kFloodKey); }
bool SoundManager::isFloodSoundPlaying() { return isPlaying(kFloodKey); }
bool SoundManager::isFloodSoundPaused() { return isPaused(kFloodKey); }

void SoundManager::setMasterVolume(float volume) {
    if (auto* pool = bank()) pool->setMasterVolume(volume);
}

float SoundManager::getMasterVolume() {
    auto* pool = bank();
    return pool ? pool->getMasterVolume() : 0.0f;
}

// Every sound plays at full volume.
float SoundManager::getVolume(int) { return 1.0f; }

bool SoundManager::getLooping(int id) {
    // The range test treats every id from SOUND_WALK through SOUND_FLOOD_GHOSTS as looping, so an
    // id numbered inside that span would loop too.
    return (id >= SOUND_WALK && id <= SOUND_FLOOD_GHOSTS) || id == SOUND_TIKI || id == SOUND_POINT_TICK;
}

const std::string& SoundManager::getPath(int id) {
    checkId(id);
    return kPaths[id];
}

void SoundManager::update() {
    if (auto* pool = bank()) pool->update();
}

void SoundManager::destroy() {
    State& s = state();
    if (!s.soundBank) return;
    // initialised stays true, so after shutdown every operation finds no pool and does nothing,
    // with no second alert.
    s.soundBank->destroy();
    s.soundBank.reset();
}

sound::SoundPool* SoundManager::getSoundBank() { return bank(); }

void SoundManager::resetForTesting(std::optional<std::string> deviceName) {
    State& s = state();
    if (s.soundBank) s.soundBank->destroy();
    s.soundBank.reset();
    // Clearing the flag makes the next operation build a pool again on the stored device.
    s.initialised = false;
    s.floodSound = SOUND_FLOOD_WATER;
    s.deviceName = std::move(deviceName);
}

}  // namespace quorvel::ui
