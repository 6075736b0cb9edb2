// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/list_edit.h"

#include "cli/cli_context.h"
#include "cli/output.h"

namespace corvaly::cli {

// Runs one edit of the list file, prints what it touched, and turns the refusals and write errors
// it catches into a message and an exit status; other exceptions go on to the caller.
int editListFile(const WatchStore& store, const std::function<WatchStore::Edited()>& edit,
                 const std::function<void()>& printTouched) {
  try {
    // Read before the edit, because an edit that sets a damaged list aside begins a new file, and
    // the fault to be told is that of the old one.
    const WatchFileRead before = store.read();
    const WatchStore::Edited edited = edit();
    if (!edited.setAside.isEmpty() && before.fault)
      printMessage(before.fault->text().toStdString() + ": that list was kept as " +
                   edited.setAside.toStdString() + " and a new one begun");
    printTouched();
    return kOk;
  } catch (const EditRefused& refused) {
    printMessage(refused.message);
    return kRefused;
  } catch (const WatchListReadOnly& e) {
    printMessage(e.what());
    return kRefused;
  } catch (const WatchStoreError& e) {
    printMessage(e.what());
    return kFetchFailed;
  }
}

void sayUnreadableList(const WatchFileFault& fault, const std::string& command) {
  // A read-only list says why itself; a damaged one is the user's to mend.
  printMessage(fault.text().toStdString() +
               (fault.readOnly ? ""
                               : ": correct the file; the next " + command +
                                     " add, remove, pause or resume keeps a copy and starts a new list"));
}

}  // namespace corvaly::cli
