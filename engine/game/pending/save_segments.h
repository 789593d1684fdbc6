// Stand-in for the pictures' save segment until the picture list exists: it writes the exact
// bytes of an empty list and reads a stored one bounded, dropping its pictures, so saves written
// now load once engine/game/pictures lands.
#pragma once

class SaveBuffer;

// The pictures of a game state: none are held.
struct PictureListStandIn {};
bool SavePictures(const PictureListStandIn& pictures, SaveBuffer& buffer);
bool LoadPictures(PictureListStandIn& pictures, SaveBuffer& buffer);
