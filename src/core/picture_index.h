// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the window's picture list (vxImageList1), in their fixed
// order. The core names them in the hints and states it hands to the views.

namespace corvaly {

enum Picture : int {
  kPictureArrow = 0,
  kPicturePause = 1,
  kPicturePuzzled = 2,
  kPictureSad = 3,
  kPictureGrin = 4
};

}  // namespace corvaly
