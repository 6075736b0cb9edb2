// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CORVALY_THREAD_CHECKED: set in a build for the thread checker (clang's
// -fsanitize=thread, or gcc's).

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORVALY_THREAD_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) && !defined(CORVALY_THREAD_CHECKED)
#define CORVALY_THREAD_CHECKED 1
#endif
