/*
 * Runs the road scene without the game's menus. OnCreate fills in the volume settings once,
 * OnStart places a vehicle under the traffic node and starts the StartRun routine, and that
 * routine waits for the drive-in before it opens the run. From then on OnFrame watches the
 * player's controller for a crash and schedules the reload, which begins the whole sequence again.
 */
#include "run/DriveDev.h"

#include "audio/GameMusic.h"
#include "config/Initialization.h"
#include "config/SavedData.h"
#include "run/PlayerController.h"
#include "run/SpawnTraffic.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<DriveDev> registration{"DriveDev", [](auto& t) {
                                                        t.Field("traffic", &DriveDev::traffic);
                                                        t.Field("music", &DriveDev::music);
                                                        t.Field("reloadDelay", &DriveDev::reloadDelay);
                                                        t.Field("driveInTimeout", &DriveDev::driveInTimeout);
                                                        // OnFrame passes this name to CallLater as a string,
                                                        // so the two must change together.
                                                        t.Op("Reload", &DriveDev::Reload);
                                                    }};
} // namespace

void DriveDev::OnCreate() {
    // The marker written at the end makes this a one-time step. A channel switched off in the
    // configuration gets no volume written, yet the marker is set all the same.
    if (SavedData::GetInt(SavedData::kNewSettings) == 0) {
        const General& general = Initialization::Config().general;
        if (general.musicActive) {
            SavedData::SetFloat(SavedData::kMusicVolume, 1.0f);
        }
        if (general.soundsActive) {
            SavedData::SetFloat(SavedData::kSoundVolume, 1.0f);
        }
        SavedData::SetInt(SavedData::kNewSettings, 1);
    }
}

void DriveDev::OnStart() {
    std::vector<platform::Node*> vehicles = GetEngine().resources.LoadAll(kPlayerPath);
    if (traffic == nullptr || vehicles.empty()) {
        GetEngine().log.Error("<b>(DriveDev)</b> No road or no vehicle to drive.");
        return;
    }
    int selected = SavedData::GetInt(SavedData::kSelectedVehicle);
    // A stored index outside the list falls back to the first vehicle: with three loaded, 2 is
    // kept, while 3 and -1 become 0.
    if (selected < 0 || static_cast<size_t>(selected) >= vehicles.size()) {
        selected = 0;
    }
    platform::Instantiate(*vehicles[static_cast<size_t>(selected)], *traffic);
    StartRoutine(StartRun());
}

platform::Routine DriveDev::StartRun() {
    // The copy's first activation runs at the next tick; then it drives in.
    co_await platform::NextFrame();
    // The deadline ends the wait if finishedDriveIn is never raised, so the controls come on
    // either way.
    double deadline = GetEngine().Time() + driveInTimeout;
    co_await platform::WaitUntil(
        [this, deadline] { return PlayerController::finishedDriveIn || GetEngine().Time() >= deadline; });
    SpawnTraffic::fullSpawning = true;
    PlayerController::ResetPosition();
    PlayerController::EnableControls();
    if (music != nullptr) {
        music->StartGameMusic();
    }
}

void DriveDev::OnFrame(float /*dt*/) {
    PlayerController* pc = PlayerController::playerController;
    // The reloading flag lets a crash that stays true over many frames schedule one reload.
    if (!reloading && pc != nullptr && pc->HasCrashed()) {
        reloading = true;
        CallLater(reloadDelay, "Reload");
    }
}

void DriveDev::Reload() {
    GetEngine().LoadScene(GetEngine().ActiveSceneName());
}

} // namespace velmora
