// Writes the seed corpus of fuzz_movie_open into the folder given as the first argument: small
// movies in the containers the movie stream accepts, and one whose sound changes part-way, made by
// the ffmpeg command.
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    const std::string folder = argv[1];
    const char* const kinds[] = {
        "-f lavfi -i testsrc=size=32x24:rate=10:duration=1 -f lavfi -i sine=duration=1 -c:v mpeg4 -c:a pcm_s16le seed0.avi",
        "-f lavfi -i testsrc=size=16x16:rate=5:duration=1 -c:v ffv1 seed1.mkv",
        "-f lavfi -i testsrc=size=32x16:rate=10:duration=1 -f lavfi -i sine=duration=1 -c:v mpeg4 -c:a mp3 seed2.mp4",
        "-f lavfi -i testsrc=size=16x16:rate=10:duration=1 -c:v mpeg2video seed3.mpg",
        // Sound that changes from mono at 22050 Hz to stereo at 44100 Hz part-way: two transport
        // streams one after the other.
        "-f lavfi -i testsrc=size=16x16:rate=10:duration=1 -f lavfi -i sine=sample_rate=22050:duration=1 -ac 1 "
        "-c:v mpeg2video -c:a mp2 -f mpegts seed4a.ts && ffmpeg -nostdin -v error -y -f lavfi -i "
        "testsrc=size=16x16:rate=10:duration=1 -f lavfi -i sine=sample_rate=44100:duration=1 -ac 2 -c:v mpeg2video "
        "-c:a mp2 -output_ts_offset 1 -f mpegts seed4b.ts && cat seed4a.ts seed4b.ts > seed4.ts && rm seed4a.ts seed4b.ts",
    };
    int made = 0;
    for (const char* kind : kinds) {
        const std::string command = "cd '" + folder + "' && ffmpeg -nostdin -v error -y " + kind + " >/dev/null 2>&1";
        made += std::system(command.c_str()) == 0 ? 1 : 0;
    }
    return made > 0 ? 0 : 1;
}
