/*
 * Runs the game's audio over OpenAL. The constructor opens the device in mAL and sets up the
 * listener. loadSound decodes a file into a buffer in mFiles and prepares its sources in
 * mInstances. playSound lists an idle source under a role in mPlayList and starts it, and update
 * drops ended roles and tells each listener. mPlayList holds raw pointers into the instance lists,
 * so sources are deleted only after their play-list entries are removed, and buffers only after
 * their sources.
 */
#include "ui/sound/SoundPool.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "logging/AppLog.h"
#include "util/Errors.h"
#include "util/ResourceArchive.h"

namespace quorvel::ui::sound {

namespace {

// Paused counts as busy, so getInstance never hands out a paused source and update keeps a paused
// role listed.
bool isBusy(ALint state) { return state == AL_PLAYING || state == AL_PAUSED; }

void printError(const std::exception& e) { std::cerr << describe(e) << std::endl; }

}  // namespace

SoundPool::SoundPool(const std::optional<std::string>& deviceName) {
    try {
        mAL.emplace(deviceName);
        mFiles.reserve(30);
        mInstances.reserve(30);
        mPlayList.reserve(30);
        mListeners.reserve(10);
        const ALfloat position[3] = {0.0f, 0.0f, 0.0f};
        const ALfloat velocity[3] = {0.0f, 0.0f, 0.0f};
        // The "at" vector looks down negative z, and the "up" vector is y.
        const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
        // The device is opened first so these listener calls have a context. Clearing any earlier
        // error here lets the check below see only the listener's own errors.
        alGetError();
        alListenerfv(AL_POSITION, position);
        alListenerfv(AL_VELOCITY, velocity);
        alListenerfv(AL_ORIENTATION, orientation);
        // AL_MIN_GAIN and AL_MAX_GAIN are source properties; OpenAL Soft rejects them on the
        // listener, so the listener gain alone carries the master volume.
        alListenerf(AL_GAIN, mMasterVolume);
        if (alGetError() != AL_NO_ERROR) throw IllegalStateError("listener set-up failed");
    } catch (const std::exception&) {
        // Any failure, including the device's own, drops the device before one IllegalStateError
        // replaces the original exception.
        mAL.reset();
        throw IllegalStateError("Unable to instantiate AL.");
    }
}

SoundPool::~SoundPool() { destroy(); }

void SoundPool::loadSound(int fileKey, const util::ResourceLocation& location, int n) {
    // After destroy there is no device to upload to, so the call is ignored.
    if (mDestroyed) return;
    // Loading over a loaded key first releases the old file with its sources, so that no
    // buffer, source or play-list entry of it is left behind.
    unloadSound(fileKey);
    const std::string where = location.toString();
    try {
        auto in = location.open();
        // Every failure, the upload's included, names the file.
        SoundFile file = util::readNamed(location.path(), [&] {
            SoundFile read = SoundFile::read(*in);
            read.createBuffer();
            return read;
        });
        mFiles.insert_or_assign(fileKey, std::move(file));
        // A success clears the note, so the next failure of this location is logged again.
        mFailures.forget(where);
    } catch (const std::exception& e) {
        printError(e);
        // The player rarely sees the terminal: the log names the file too, once for each failure.
        const std::string failure = describe(e);
        if (mFailures.isNew(where, failure)) logging::appLogger().warning("Could not load sound: " + failure);
    }
    // Sources are made whether or not the file loaded. A missing file throws on the first pass and
    // leaves an empty list. If source creation fails on the third of n = 4, the two already made
    // are kept.
    std::vector<std::unique_ptr<SoundInstance>> list;
    list.reserve(10);
    try {
        for (int i = 0; i < n; ++i) {
            auto it = mFiles.find(fileKey);
            if (it == mFiles.end()) throw NullError("sound file " + std::to_string(fileKey) + " is not loaded");
            list.push_back(std::make_unique<SoundInstance>(it->second, fileKey));
        }
    } catch (const std::exception& e) {
        std::cerr << "ERROR: Could not preload instances for sound " << fileKey << std::endl;
        const std::string message = e.what();
        std::cerr << "  " << (message.empty() ? "null" : message) << std::endl;
    }
    mInstances[fileKey] = std::move(list);
}

bool SoundPool::hasSound(int fileKey) const { return mFiles.count(fileKey) != 0; }

SoundInstance& SoundPool::getInstance(int fileKey) {
    auto listIt = mInstances.find(fileKey);
    if (listIt == mInstances.end()) throw NullError("sound " + std::to_string(fileKey) + " has no instance list");
    // The first idle source in list order is reused. Only when every source is busy does the list
    // grow by one.
    for (auto& inst : listIt->second) {
        if (!isBusy(inst->getState())) return *inst;
    }
    auto fileIt = mFiles.find(fileKey);
    if (fileIt == mFiles.end()) throw NullError("sound file " + std::to_string(fileKey) + " is not loaded");
    listIt->second.push_back(std::make_unique<SoundInstance>(fileIt->second, fileKey));
    return *listIt->second.back();
}

// The pan argument is unnamed and unused. A role still listed, even one that has ended but not yet
// been dropped by update, makes the call do nothing. Errors such as an unloaded file are printed
// and leave the role unlisted.
void SoundPool::playSound(int fileKey, const std::string& instanceKey, float gain, float, bool loop) {
    if (mDestroyed || mPlayList.count(instanceKey)) return;
    try {
        SoundInstance& inst = getInstance(fileKey);
        inst.rewind();
        inst.setGain(gain);
        inst.setLooping(loop);
        mPlayList[instanceKey] = &inst;
        inst.play();
    } catch (const std::exception& e) {
        printError(e);
    }
}

void SoundPool::playSound(int fileKey, const std::string& instanceKey) {
    if (mDestroyed || mPlayList.count(instanceKey)) return;
    try {
        SoundInstance& inst = getInstance(fileKey);
        inst.rewind();
        mPlayList[instanceKey] = &inst;
        inst.play();
    } catch (const std::exception& e) {
        printError(e);
    }
}

SoundInstance* SoundPool::getPlayListInstance(const std::string& instanceKey) const {
    auto it = mPlayList.find(instanceKey);
    return it == mPlayList.end() ? nullptr : it->second;
}

void SoundPool::stopSound(const std::string& instanceKey) {
    if (SoundInstance* inst = getPlayListInstance(instanceKey)) inst->stop();
}

void SoundPool::stopAllSounds() {
    // Stopped roles stay listed until the next update drops them and tells the listeners.
    for (auto& [key, inst] : mPlayList) inst->stop();
}

void SoundPool::pauseSound(const std::string& instanceKey) {
    if (SoundInstance* inst = getPlayListInstance(instanceKey)) inst->pause();
}

void SoundPool::pauseAllSounds() {
    for (auto& [key, inst] : mPlayList) inst->pause();
}

void SoundPool::resumeSound(const std::string& instanceKey) {
    if (SoundInstance* inst = getPlayListInstance(instanceKey)) inst->resume();
}

void SoundPool::resumeAllSounds() {
    for (auto& [key, inst] : mPlayList) inst->resume();
}

bool SoundPool::isPlaying(const std::string& instanceKey) const { return mPlayList.count(instanceKey) != 0; }

bool SoundPool::isPaused(const std::string& instanceKey) const {
    SoundInstance* inst = getPlayListInstance(instanceKey);
    return inst && inst->isPaused();
}

void SoundPool::setVolume(const std::string& instanceKey, float gain) {
    if (SoundInstance* inst = getPlayListInstance(instanceKey)) inst->setGain(gain);
}

void SoundPool::finishSound(const std::string& instanceKey) {
    // The sound then plays to its end instead of repeating, and update drops it afterwards.
    if (SoundInstance* inst = getPlayListInstance(instanceKey)) inst->setLooping(false);
}

void SoundPool::unloadSound(int fileKey) {
    if (!mFiles.count(fileKey)) return;
    // These entries point at sources that are about to be deleted, so they are stopped and removed
    // first. Listeners are not told of them.
    for (auto it = mPlayList.begin(); it != mPlayList.end();) {
        if (it->second->getID() == fileKey) {
            it->second->stop();
            it = mPlayList.erase(it);
        } else {
            ++it;
        }
    }
    auto listIt = mInstances.find(fileKey);
    // The emptied list stays, so instanceCount gives 0 and getInstance reports the file as not
    // loaded.
    if (listIt != mInstances.end()) listIt->second.clear();
    auto fileIt = mFiles.find(fileKey);
    // OpenAL refuses to delete a buffer that is still attached to a source, so the buffer goes
    // last.
    fileIt->second.destroyBuffer();
    mFiles.erase(fileIt);
}

void SoundPool::update() {
    // Collected first, so that a listener may start or stop sounds while being told.
    std::vector<std::string> ended;
    for (const auto& [key, inst] : mPlayList) {
        if (!isBusy(inst->getState())) ended.push_back(key);
    }
    for (const std::string& key : ended) {
        auto it = mPlayList.find(key);
        if (it == mPlayList.end()) continue;
        it->second->rewind();
        // Iterating over a copy lets a listener add or remove listeners while it is being told.
        for (SoundListener* listener : std::vector<SoundListener*>(mListeners)) listener->soundStopped(key);
        // The entry is looked up again because a playSound from a listener can rehash the map and
        // invalidate the iterator.
        it = mPlayList.find(key);
        if (it != mPlayList.end()) mPlayList.erase(it);
    }
}

void SoundPool::setMasterVolume(float volume) {
    // Example: 1.5 becomes 1.0, -0.2 becomes 0.0, and 0.4 stays.
    if (volume > 1.0f) {
        volume = 1.0f;
    } else if (volume <= 0.0f) {
        volume = 0.0f;  // also turns -0.0 into 0.0
    }
    // NaN passes unchanged, as it compares false both ways.
    mMasterVolume = volume;
    if (!mDestroyed) alListenerf(AL_GAIN, volume);
}

void SoundPool::destroy() {
    // A second call, such as the destructor's after an explicit destroy, does nothing.
    if (mDestroyed) return;
    std::vector<int> keys;
    keys.reserve(mFiles.size());
    // The keys are copied first because unloadSound erases from mFiles.
    for (const auto& [key, file] : mFiles) keys.push_back(key);
    for (int key : keys) unloadSound(key);
    mPlayList.clear();
    mInstances.clear();
    mFiles.clear();
    if (mAL) mAL->close();
    mDestroyed = true;
}

void SoundPool::addSoundListener(SoundListener* listener) {
    // Null is rejected but duplicates are not: a listener added twice is told twice, and each
    // removeSoundListener call removes one entry.
    if (!listener) throw NullError("sound listener is null");
    mListeners.push_back(listener);
}

void SoundPool::removeSoundListener(SoundListener* listener) {
    auto it = std::find(mListeners.begin(), mListeners.end(), listener);
    if (it != mListeners.end()) mListeners.erase(it);
}

size_t SoundPool::instanceCount(int fileKey) const {
    auto it = mInstances.find(fileKey);
    return it == mInstances.end() ? 0 : it->second.size();
}

}  // namespace quorvel::ui::sound
