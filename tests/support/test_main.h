// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main of a window test: QTEST_MAIN's, run inside folders of its own
// (see private_folders.h).

#include <QtTest>

#include "support/private_folders.h"

#define CORVALY_TEST_MAIN(TestObject) \
  QTEST_MAIN_WRAPPER(TestObject, const corvaly::test::PrivateFolders privateFolders; QTEST_MAIN_SETUP())
