// What the download, party, map-effect and scroll commands act on: one narrow seam, so their
// argument tables are tested through a recording host while the live host reaches the session's
// download, hero and current map. The scroll lock and the scroll wait are words the handlers set
// themselves.
#pragma once

#include <cstdint>
#include <string_view>

class Hero;

// What the scroll back to the hero reads of the current map.
struct MapView {
    std::int32_t width = 0, height = 0;  // cells
    bool loopX = false, loopY = false;
    std::int32_t scrollX = 0, scrollY = 0;  // precise units (1/64 pixel)
    std::int32_t tileSize = 16;              // pixels of one character cell
};

class PartyMapHost {
public:
    virtual ~PartyMapHost() = default;
    // Starts a download; false while one runs.
    virtual bool StartDownload(std::string_view url, std::string_view folder, bool deleteAfter,
                               std::int32_t resultVariable) = 0;
    // The hero with its followers (members 2 to 6 of the party).
    virtual Hero& PartyHero() = 0;
    // Puts every follower on the hero's cell with an empty trail.
    virtual void ResetFollowers() = 0;
    virtual void StartMapShake(std::int32_t axis, std::int32_t strength, std::int32_t speed, std::int32_t frames) = 0;
    virtual void StopMapShake() = 0;
    virtual void SetMapScroll(std::int32_t deltaX, std::int32_t deltaY, std::int32_t speed) = 0;
    virtual MapView CurrentMapView() = 0;
};

// The host over the running game.
PartyMapHost& LivePartyMapHost();
