// Movies shown as graphics: the table of 100 open movies, opening a movie file into a graphic's
// size, bringing its newest frame into the graphic before a draw, run and pause (one graphic or
// all), and the release and rebuild of the stream objects around a device loss. Used by the
// graphics from files, the draw front ends, graphic deletion and the window's activation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "media/core/core_api.h"
#include "media/image/graph_image.h"
#include "platform/movie/movie_stream.h"

using MovieHandle = ObjectHandle;

inline constexpr int kMovieSlots = 100;
inline constexpr std::size_t kMovieNameBytes = 260;  // the name field, terminator included

struct MovieRecord {
    std::uint32_t check = 0;
    Rect sampleRect{};                                   // the frame inside the sample
    std::unique_ptr<platform::movie::MovieStream> stream;  // null while released
    std::int64_t timePerFrame = 0;                       // 100 ns
    std::uint64_t openTime = 0;                          // microseconds
    std::uint64_t lastTransferFrame = ~std::uint64_t{0};  // presented-frame count, -1 none
    std::int32_t lastTransferTime = -1;                  // milliseconds, -1 none
    std::int64_t stopPosition = 0;                       // 100 ns
    int systemMemory = 1;
    int width = 0, height = 0;
    int alpha = 0;          // always 0: movies make graphics without alpha
    int playing = 0;
    int surfaceOption = 0;  // 0 the display's format, 2 system-memory RGB 24
    std::int64_t savedPosition = 0;
    int temporaryCopy = 0;
    std::string fileName;   // after a temporary copy, the copy's path
    std::unique_ptr<platform::ManualResetEvent> event;
    int updatePending = 0;
    GraphImage frameImage{};  // pixels from the tracked heap, in the sample's format
    int sound = -1;           // the movie sound's id, -1 none
};

// A free slot's movie made from `fileName`: the movie handle, its frame size out, or -1 (with
// the failing step's log line and "ムービーファイルオープン処理時にエラーが発生しました").
MovieHandle OpenMovieToGraph(const char* fileName, int* width, int* height, int surfaceOption);
// The stream set-up of a record: 0, or -1 with the failing step's log line and nothing of the
// set-up left behind (a temporary copy made for it is deleted).
int SetupMovieStream(MovieRecord* movie, const char* fileName, int* width, int* height, int surfaceOption);
// The record of a valid movie handle, null otherwise.
MovieRecord* LookupMovie(MovieHandle handle);
// The count of open movies.
int OpenMovieCount();

// Operations on a graphic's movie: -1 for a graphic or movie handle that fails its check, 0
// without effect for a graphic without movie or a movie whose stream objects are released.
int CloseGraphicMovie(GraphicHandle graphic);
int UpdateGraphicMovieFrame(GraphicHandle graphic, int force);
int RunGraphicMovie(GraphicHandle graphic);
int PauseGraphicMovie(GraphicHandle graphic);
// Every graphic that shows a movie: 0.
int ResumeAllMovies();
int PauseAllMovies();
// Saves each movie's position and releases its stream objects (before a display rebuild).
int ReleaseAllMovieObjects();
// Rebuilds the released stream objects at their saved positions: 0, or -1 at the first movie
// that cannot be set up again.
int ReopenAllMovies();
// Closes every open movie (library end).
void CloseAllMovies();
