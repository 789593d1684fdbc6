// Starting and ending Direct3D: the device choice, the Z-buffer and texture formats, device
// records, and the steps around a device loss. Called by the screen-mode change, the
// graphics-manager start and the device-loss restore.
#pragma once

#include <cstdint>

#include "media/display/d3d/direct3d_state.h"
#include "platform/gl3d/d3d_types.h"

int InitDirect3D();
int TermDirect3D();
int CreateDevice3DRecord(D3DSurface* renderSurface);
int Create3DDevice(int id);
int ReleaseDevice3D(int id);
int ReleaseAllDevices3D();
int ReleaseDirect3DForRestore();
int ReacquireDirect3D();
int IsDirect3DUsable();
platform::gl3d::Device* GetDirect3DDevice();

// Texture formats by request (0..8), and the formats of the table's entries.
int SelectTextureFormatIndex(const TextureFormatRequest& request);
const PixelFormat* GetTextureFormatForRequest(const TextureFormatRequest& request);
const PixelFormat* GetTextureFormatByFlags(int alpha, int alphaTest, int is32, int drawValid);
const DDPIXELFORMAT* GetTextureDDPixelFormat(int index);
const PixelFormat* GetTextureSurfacePixelFormat(int index);
const DDPIXELFORMAT* GetZBufferPixelFormat();

// The enumeration callbacks (tests feed them devices and formats directly).
int EnumDevice3DCallback(const platform::gl3d::DeviceDesc& device, void* found);
int EnumZBufferFormatCallback(const platform::gl3d::PixelFormatDesc* format, void* found);
int EnumTextureFormatCallback(const platform::gl3d::PixelFormatDesc* format, void* found);

// Deletes every texture piece: 0, -1 without Direct3D.
int DeleteAllSurface3DData();
