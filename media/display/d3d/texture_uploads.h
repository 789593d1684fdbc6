// Image uploads into the texture pieces of texture graphics: a rectangle of a decoded image
// into one piece, into every piece it overlaps, a whole image or a movie frame into all pieces;
// colour fills; and the restore of textures lost with the device. The graphics core reaches
// them through the display table; the window's activation restores every lost texture.
#pragma once

#include "media/display/core/draw_road_table.h"

// Writes `source` of the image (and the same rectangle of its alpha image) into the piece's
// texture at (tx, ty), converting to the texture's format. The source is cut to the images
// and the destination to the texture; nothing is read or written outside them. When the
// texture cannot be locked the pixels go through a temporary system-memory texture that the
// device loads from. With `alphaFill` the alpha of an image without one is made opaque;
// without, it is left clear (the draw state's transparent-colour option still keys it).
// 0; -1 without Direct3D, for an invalid piece or a failed step (logged).
int UploadToSurface3DData(const GraphImage* image, const GraphImage* alpha, const Rect& source, int tx, int ty,
                          ObjectHandle piece, int alphaFill);
// Undoes the lock of the piece's texture: 0, or -1 for an invalid piece or one not locked.
int UnlockSurface3DData(ObjectHandle piece);
// Every piece takes the image's part at (x, y) plus its own position.
int LoadImageToGraphicTextures(const GraphImage* image, const GraphImage* alpha, int x, int y, GraphicRecord* graphic);
// The source rectangle to (x, y) of the graphic, cut to each piece it overlaps.
int BltImageToGraphicTextures(const GraphImage* image, const GraphImage* alpha, const Rect& source, int x, int y,
                              GraphicRecord* graphic);
// The movie's current frame into every piece; a frame that holds its alpha in its lower half
// gives the upper half as colour and the lower as alpha. Invalid pieces are skipped; 0.
int MovieFrameToTextures(const MovieFrameView& view, GraphicRecord* graphic);
// Fills every piece's texture with the colour. 0 (also while 3D drawing is suspended), -1
// without Direct3D or at the first invalid piece.
int FillGraphicTextures(GraphicRecord* graphic, int red, int green, int blue, int alpha);
// Restores the graphic's lost textures: 0 when none was lost, -1 when one was restored (its
// pixels are gone), without Direct3D, or at the first invalid piece.
int RestoreLostGraphicTextures(GraphicRecord* graphic);
// Restores the texture of every piece: 0, -1 without Direct3D.
int RestoreAllLostTextures();
