// The party and map commands' host over the running game: the session's download, hero and map.
#include "engine/game/commands/party_map_host.h"

#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/characters/map_scroll.h"
#include "engine/game/downloads/download_state.h"
#include "engine/game/game_session.h"

namespace {

// Each call fetches the session's hero, map or download state afresh, so the host acts on whatever
// is current at that moment.
class LiveHost final : public PartyMapHost {
public:
    bool StartDownload(std::string_view url, std::string_view folder, bool deleteAfter,
                       std::int32_t resultVariable) override
    {
        // A false from DownloadFile passes straight back, and the download command then shows its
        // error box.
        return DownloadFile(GetDownloadState(), GameDownloadLinks(), url, folder, deleteAfter, resultVariable);
    }
    Hero& PartyHero() override { return GetHero(); }
    void ResetFollowers() override { ::ResetFollowers(GetHero()); }
    void StartMapShake(std::int32_t axis, std::int32_t strength, std::int32_t speed, std::int32_t frames) override
    {
        ::StartMapShake(GetCurrentMap(), axis, strength, speed, frames);
    }
    void StopMapShake() override { ::StopMapShake(GetCurrentMap()); }
    void SetMapScroll(std::int32_t deltaX, std::int32_t deltaY, std::int32_t speed) override
    {
        ::SetMapScroll(GetCurrentMap(), deltaX, deltaY, speed);
    }
    // Builds a fresh snapshot at each call; a view already taken does not follow later changes to
    // the map.
    MapView CurrentMapView() override
    {
        const CurrentMap& map = GetCurrentMap();
        MapView view;
        view.width = GetMapWidth(map);
        view.height = GetMapHeight(map);
        view.loopX = map.loopX != 0;
        view.loopY = map.loopY != 0;
        view.scrollX = map.scrollX;
        view.scrollY = map.scrollY;
        view.tileSize = MapTileSize(map);
        return view;
    }
};

// Holds no state: every call goes to the live session.
LiveHost g_liveHost;

}  // namespace

// The one static instance, which the four table handlers pass to the ...On forms.
PartyMapHost& LivePartyMapHost()
{
    return g_liveHost;
}
