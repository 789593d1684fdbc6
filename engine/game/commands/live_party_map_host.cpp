// The party and map commands' host over the running game: the session's download, hero and map.
#include "engine/game/commands/party_map_host.h"

#include "engine/game/downloads/download_state.h"
#include "engine/game/game_session.h"
#include "engine/game/pending/map_effects.h"
#include "engine/map/hero.h"

namespace {

class LiveHost final : public PartyMapHost {
public:
    bool StartDownload(std::string_view url, std::string_view folder, bool deleteAfter,
                       std::int32_t resultVariable) override
    {
        return DownloadFile(GetDownloadState(), GameDownloadLinks(), url, folder, deleteAfter, resultVariable);
    }
    Hero& PartyHero() override { return GetHero(); }
    void ResetFollowers() override { ::ResetFollowers(GetHero()); }
    void StartMapShake(std::int32_t axis, std::int32_t strength, std::int32_t speed, std::int32_t frames) override
    {
        StartMapShakeStandIn(axis, strength, speed, frames);
    }
    void StopMapShake() override { StopMapShakeStandIn(); }
    void SetMapScroll(std::int32_t deltaX, std::int32_t deltaY, std::int32_t speed) override
    {
        SetMapScrollStandIn(deltaX, deltaY, speed);
    }
    MapView CurrentMapView() override { return CurrentMapViewStandIn(); }
};

// Holds no state: every call goes to the live session.
LiveHost g_liveHost;

}  // namespace

PartyMapHost& LivePartyMapHost()
{
    return g_liveHost;
}
