// Graphics from image files and images in memory.
#include "media/graphics/graphics_from_images.h"

#include <cstring>
#include <string_view>

#include "media/core/data_streams.h"
#include "media/core/file_access.h"
#include "media/core/log.h"
#include "media/core/text_utils.h"
#include "media/display/core/display_state.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/movies.h"
#include "media/graphics/source_names.h"
#include "media/image/graph_image_ops.h"
#include "media/image/image_decoder.h"
#include "media/image/pixel_format.h"
#include "media/window/window_queries.h"
#include "platform/text/sjis_text.h"

namespace {

// Ends the back end's current 3D scene when the draw road has an endCurrentScene3D entry, and does
// nothing on a road without one.
void EndCurrentScene()
{
    BACKEND_DO(endCurrentScene3D);
}

// A copy of the image's pixels reversed left to right, in `out` (same format and pitch).
int MirroredCopy(const GraphImage& image, GraphImage* out)
{
    *out = image;
    // The struct copy shares the source's buffer. Clearing the pointer first means every -1 return
    // leaves out without pixels, so a caller that releases out on failure does not touch the
    // source's buffer.
    out->pixels = nullptr;
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
        return -1;
    }
    // The size is taken in 64 bits so the int product cannot overflow: a pitch of 2560 and a
    // height of 480 give 1,228,800 bytes, row padding included.
    const std::int64_t bytes = static_cast<std::int64_t>(image.pitch) * image.height;
    out->pixels = AllocateImagePixels(bytes, false);
    if (out->pixels == nullptr) {
        return -1;
    }
    std::memcpy(out->pixels, image.pixels, static_cast<std::size_t>(bytes));
    if (MirrorGraphImage(out) != 0) {
        ReleaseGraphImage(out);
        return -1;
    }
    return 0;
}

}  // namespace

std::string AlphaCompanionName(const char* fileName)
{
    const std::string_view name = fileName != nullptr ? fileName : "";
    const std::size_t backslash = FindLastCharMbcs(name, '\\');
    const std::size_t slash = FindLastCharMbcs(name, '/');
    std::size_t componentStart = 0;
    // The later of the two separators wins, so mixed paths work: in "a/b\c.png" the backslash at 3
    // sets the component start to 4, and the slash at 1 does not lower it.
    for (const std::size_t separator : {backslash, slash}) {
        if (separator != kTextNotFound && separator + 1 > componentStart) {
            componentStart = separator + 1;
        }
    }
    // The dot is searched only inside the last component, so a dot in a directory is ignored:
    // "dir.v2/file" gives "dir.v2/file_a", while "dir/pic.png" gives "dir/pic_a.png".
    const std::size_t dot = FindLastCharMbcs(name.substr(componentStart), '.');
    if (dot == kTextNotFound) {
        return std::string(name) + "_a";
    }
    const std::size_t at = componentStart + dot;
    return std::string(name.substr(0, at)) + "_a" + std::string(name.substr(at));
}

int SetGraphicSourceName(GraphicHandle handle, const char* fileName)
{
    GraphicRecord* graphic = LookupGraphic(handle);
    if (graphic == nullptr) {
        return -1;
    }
    std::string directory;
    FileGetDir(directory);
    const std::size_t nameLength = fileName != nullptr ? std::strlen(fileName) : 0;
    // Both lengths must be strictly below the field sizes, leaving at least one zero byte after
    // the text. If either one is too long, neither is stored.
    const bool fits = nameLength < sizeof graphic->fileName && directory.size() < sizeof graphic->directory;
    std::memset(graphic->fileName, 0, sizeof graphic->fileName);
    std::memset(graphic->directory, 0, sizeof graphic->directory);
    if (fits) {
        std::memcpy(graphic->fileName, fileName != nullptr ? fileName : "", nameLength);
        std::memcpy(graphic->directory, directory.data(), directory.size());
    }
    MarkSourceNameTooLong(handle, !fits);
    return 0;
}

int LoadGraphImageFromSource(const char* fileName, const void* data, std::int64_t size, int memory,
                             GraphImage* out, int mirror)
{
    std::memset(out, 0, sizeof *out);
    ImageStream stream{};
    // A nonzero memory reads data and size and ignores fileName; zero opens fileName through the
    // file layer and ignores data.
    if (memory != 0) {
        if (data == nullptr || size < 0) {
            return -1;
        }
        MemoryStreamRecord* record = OpenMemoryStream(data, static_cast<std::uint64_t>(size));
        if (record == nullptr) {
            return -1;
        }
        stream = {MemoryStreamTable(), reinterpret_cast<StreamHandle>(record)};
    } else {
        if (fileName == nullptr) {
            return -1;
        }
        const FileHandle file = FileOpen(fileName, 0, 1, 0);
        if (file == 0) {
            return -1;
        }
        stream = {FileStreamTable(), static_cast<StreamHandle>(file)};
    }
    GraphImage image{};
    const int decoded = DecodeImageStream(&stream, &image);
    // The stream is closed before the result is checked, so it is closed on success and on failure
    // alike.
    stream.table.close(stream.handle);
    if (decoded != 0) {
        return -1;
    }
    if (mirror == 1 && MirrorGraphImage(&image) != 0) {
        ReleaseGraphImage(&image);
        return -1;
    }
    *out = image;
    return 0;
}

int LoadImageWithAlphaCompanion(const char* fileName, const void* data, std::int64_t size, int memory,
                                const void* alphaData, std::int64_t alphaSize, int alphaSource,
                                GraphImage* image, GraphImage* alpha, int mirror)
{
    // alpha is cleared first, so each return of 1 leaves it empty while image stays held for the
    // caller to release.
    std::memset(alpha, 0, sizeof *alpha);
    if (LoadGraphImageFromSource(fileName, data, size, memory, image, mirror) != 0) {
        return -1;
    }
    std::string companion;
    if (alphaSource == kAlphaFromFile) {
        if (fileName == nullptr) {
            return 1;
        }
        companion = AlphaCompanionName(fileName);
    } else if (alphaSource != kAlphaFromMemory || alphaData == nullptr) {
        return 1;
    }
    // alphaSource doubles as the memory flag: kAlphaFromFile is 0 and opens the derived name as a
    // file, and kAlphaFromMemory is 1 and decodes alphaData. A failed companion gives 1, not -1,
    // because the image is still held.
    return LoadGraphImageFromSource(companion.c_str(), alphaData, alphaSize, alphaSource, alpha, mirror) == 0 ? 0
                                                                                                           : 1;
}

GraphicHandle CreateGraphicForImage(const GraphImage* image, const GraphImage* alpha, int textureAllowed)
{
    EndCurrentScene();
    WaitWhileInactive();
    // A separate alpha image must match exactly: a 640 x 480 image with a 640 x 479 alpha gives -1
    // before any graphic is made.
    if (alpha != nullptr && (alpha->width != image->width || alpha->height != image->height)) {
        return -1;
    }
    // An 8-bit image with no alpha mask and no companion is created with a palette. The same image
    // with a companion gets an alpha channel and no palette.
    const bool alphaChannel = image->format.maskA != 0 || alpha != nullptr;
    const bool palette = image->format.bytesPerPixel == 1 && !alphaChannel;
    return CreateGraphic(image->width, image->height, textureAllowed, alphaChannel ? 1 : 0, palette ? 1 : 0);
}

GraphicHandle CreateGraphicFromGraphImages(const GraphImage* image, const GraphImage* alpha, int textureAllowed,
                                           int mirror, int mirrorHere)
{
    if (image == nullptr || image->pixels == nullptr) {
        return -1;
    }
    // Work on copies of the records, so that the caller's images keep their bytes.
    GraphImage work = *image;
    GraphImage workAlpha{};
    if (alpha != nullptr) {
        workAlpha = *alpha;
    }
    // format is a value member, so the mask-bit update changes only the copies and leaves the
    // caller's format records as given.
    UpdateNoMaskBits(&work.format);
    if (alpha != nullptr) {
        UpdateNoMaskBits(&workAlpha.format);
    }
    EndCurrentScene();
    GraphImage mirrored{};
    GraphImage mirroredAlpha{};
    // Mirroring happens here only when both flags are 1. Callers that already mirrored the decoded
    // images pass mirrorHere 0 so nothing is reversed twice.
    if (mirror == 1 && mirrorHere == 1) {
        if (MirroredCopy(work, &mirrored) != 0 ||
            (alpha != nullptr && MirroredCopy(workAlpha, &mirroredAlpha) != 0)) {
            ReleaseGraphImage(&mirrored);
            ReleaseGraphImage(&mirroredAlpha);
            return -1;
        }
        work = mirrored;
        if (alpha != nullptr) {
            workAlpha = mirroredAlpha;
        }
    }
    const GraphImage* alphaImage = alpha != nullptr ? &workAlpha : nullptr;
    const GraphicHandle handle = CreateGraphicForImage(&work, alphaImage, textureAllowed);
    if (handle != -1) {
        // The mirror option is kept as the load option, so a restore mirrors the file again.
        LoadImageToGraphic(nullptr, &work, alphaImage, 0, 0, handle, mirror == 1 ? 1 : 0);
    }
    // The mirrored buffers belong to this function and are released on every path. Without
    // mirroring they are still the empty records they started as.
    ReleaseGraphImage(&mirrored);
    ReleaseGraphImage(&mirroredAlpha);
    return handle;
}

GraphicHandle CreateGraphicFromGraphImage(const GraphImage* image)
{
    return CreateGraphicFromGraphImages(image, nullptr, 1, 0, 0);
}

GraphicHandle LoadImageFileToGraphic(const char* fileName, int textureAllowed, int mirror, int movieOption)
{
    if (TheDrawState().drawingSuppressed != 0 || fileName == nullptr) {
        return -1;
    }
    EndCurrentScene();
    WaitWhileInactive();
    GraphImage image{};
    GraphImage alpha{};
    const int decoded =
        LoadImageWithAlphaCompanion(fileName, nullptr, 0, 0, nullptr, 0, kAlphaFromFile, &image, &alpha, 0);
    if (decoded != -1) {
        const bool hasAlpha = decoded == 0;
        GraphicHandle handle = -1;
        // With mirror 1 both images are reversed before creation and mirrorHere is 0. The mirror
        // flag itself still goes on, so the graphic keeps it as its load option. A failed mirror
        // leaves handle at -1.
        if (mirror != 1 || (MirrorGraphImage(&image) == 0 && (!hasAlpha || MirrorGraphImage(&alpha) == 0))) {
            handle = CreateGraphicFromGraphImages(&image, hasAlpha ? &alpha : nullptr, textureAllowed, mirror, 0);
        }
        if (handle != -1) {
            // Only graphics made from images record a source name; the movie graphic below does
            // not.
            SetGraphicSourceName(handle, fileName);
        }
        ReleaseGraphImage(&image);
        ReleaseGraphImage(&alpha);
        return handle;
    }
    // Not an image: a missing file, or a movie.
    const FileHandle file = FileOpen(fileName, 0, 1, 0);
    if (file == 0) {
        return AddLogFormat(SJIS_TEXT("グラフィックファイル %s がありません").c_str(), fileName);
    }
    FileClose(file);
    DrawState& state = TheDrawState();
    // The depth, system-memory default and texture setting are changed for the movie's graphic and
    // put back once it is made, whether or not that succeeded.
    const std::int32_t savedDepth = state.requestedColourDepth;
    const std::int32_t savedSystemMemory = state.systemMemoryDefault;
    const std::int32_t savedTextures = IsTextureGraphicsActive();
    int width = 0;
    int height = 0;
    const MovieHandle movieHandle = OpenMovieToGraph(fileName, &width, &height, movieOption);
    if (movieHandle < 0) {
        return AddLogFormat(SJIS_TEXT("右記のグラフィックファイルのロードに失敗しました：%s \n").c_str(), fileName);
    }
    const MovieRecord* movie = LookupMovie(movieHandle);
    // A movie with a surface option is drawn without textures. Without a DirectDraw object, the
    // no-Direct3D option is also set.
    if (movie->surfaceOption != 0) {
        state.textureGraphics = 0;
        if (QueryFlag(Backend().hasDirectDrawObject) == 0) {
            SetNoDirect3DOption(1);
        }
    }
    // The graphic takes the screen's depth. ScreenDepth gives 0 when the draw road has no depth
    // query, and then 16 is used.
    state.requestedColourDepth = ScreenDepth() != 0 ? ScreenDepth() : 16;
    state.systemMemoryDefault = 1;
    const GraphicHandle handle = CreateGraphic(width, height, textureAllowed, movie->alpha, 0);
    if (handle == -1) {
        AddLogFormat(SJIS_TEXT("右記のグラフィックファイルの格納用グラフィック領域の作成に失敗しました：%s").c_str(), fileName);
    }
    state.requestedColourDepth = savedDepth;
    SetSystemMemoryDefault(savedSystemMemory);
    SetTextureGraphicsImpl(savedTextures);
    GraphicRecord* graphic = LookupGraphic(handle);
    // A failed creation ends here with -1; the movie handle opened above is not closed in this
    // function.
    if (graphic == nullptr) {
        return -1;
    }
    graphic->movie = movieHandle;
    return handle;
}

GraphicHandle LoadGraphicFlaggedImpl(const char* fileName)
{
    DrawState& state = TheDrawState();
    const std::int32_t saved = state.blendImageRequest;
    // The flag is 1 only for the duration of the load, then restored to whatever it was before.
    state.blendImageRequest = 1;
    const GraphicHandle handle = LoadImageFileToGraphic(fileName, 1, 0, 0);
    state.blendImageRequest = saved;
    return handle;
}

GraphicHandle CreateGraphicFromMemoryImageImpl(const void* data, std::int64_t size, const void* alphaData,
                                               std::int64_t alphaSize, int textureAllowed, int mirror)
{
    EndCurrentScene();
    GraphImage image{};
    GraphImage alpha{};
    const int decoded = LoadImageWithAlphaCompanion(nullptr, data, size, 1, alphaData, alphaSize, kAlphaFromMemory,
                                                    &image, &alpha, mirror == 1 ? 1 : 0);
    if (decoded == -1) {
        return -1;
    }
    const GraphicHandle handle =
        CreateGraphicFromGraphImages(&image, decoded == 0 ? &alpha : nullptr, textureAllowed, mirror, 0);
    ReleaseGraphImage(&image);
    ReleaseGraphImage(&alpha);
    return handle;
}
