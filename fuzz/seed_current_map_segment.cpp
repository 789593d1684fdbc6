// Writes the seed corpus of fuzz_current_map_segment into the folder given as the first
// argument: the demo's field saved as entered and as played, each read with and without
// entering the map.
#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/characters/current_map_segment.h"
#include "fuzz/map_fuzz_world.h"

namespace {

std::vector<std::uint8_t> Seed(std::uint8_t reenter, const CurrentMap& map)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    SaveCurrentMap(map, buffer);
    std::vector<std::uint8_t> seed{reenter};
    seed.insert(seed.end(), buffer.Written().begin(), buffer.Written().end());
    return seed;
}

std::vector<std::vector<std::uint8_t>> Seeds()
{
    fuzz_support::MapWorld world;
    EnterMap(world.map, 1);
    std::vector<std::vector<std::uint8_t>> seeds = {Seed(0, world.map), Seed(1, world.map)};
    world.map.scrollX = 5000;
    world.map.extraValues = {1, 2, 3};
    world.map.events[0].savedList = {7, 8};
    world.map.events[0].route.commands = {RouteCommand{2, {}, ""}, RouteCommand{47, {30}, "w"}};
    world.map.events[1].chipName = "CharaChip\\Walker.bmp";
    seeds.push_back(Seed(0, world.map));
    seeds.push_back(Seed(1, world.map));
    EnterMap(world.map, 0);
    seeds.push_back(Seed(1, world.map));
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    fuzz_support::QuietServices();
    fuzz_support::DemoFolder demo;
    std::vector<std::vector<std::uint8_t>> seeds;
    {
        const auto inside = demo.In();
        seeds = Seeds();
    }
    return fuzz_support::WriteSeedCorpus(argc, argv, seeds);
}
