// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_holder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

namespace corvaly::demo {

namespace {

namespace fs = std::filesystem;

// Local addresses, as /proc/net/tcp{,6} spell them, whose sockets keep a
// listener on 127.0.0.1 from the same port: any address, and 127.0.0.1
// itself (also as an IPv4 address on an IPv6 socket).
bool blocksLoopback(std::string_view address) {
  return address == "00000000" || address == "0100007F" || address == "00000000000000000000000000000000" ||
         address == "0000000000000000FFFF00000100007F";
}

// The inodes of the sockets on `port` listed in one /proc/net table.
void addSocketsOnPort(const char* table, int port, std::set<std::string>& inodes) {
  std::ifstream in(table);
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
          inode))
      continue;
    const size_t colon = local.find(':');
    if (colon == std::string::npos || !blocksLoopback(std::string_view(local).substr(0, colon))) continue;
    // A socket that is closing belongs to no process any more (inode 0).
    if (std::strtol(local.c_str() + colon + 1, nullptr, 16) == port && inode != "0") inodes.insert(inode);
  }
}

std::string commandOf(const fs::path& process) {
  std::ifstream cmdline(process / "cmdline");
  std::string first;
  if (std::getline(cmdline, first, '\0') && !first.empty()) return fs::path(first).filename().string();
  std::ifstream comm(process / "comm");
  std::getline(comm, first);
  return first;
}

}  // namespace

std::optional<PortHolder> findPortHolder(int port) {
  std::set<std::string> inodes;
  addSocketsOnPort("/proc/net/tcp", port, inodes);
  addSocketsOnPort("/proc/net/tcp6", port, inodes);
  if (inodes.empty()) return std::nullopt;

  // Processes and their descriptors come and go while they are read: an
  // error ends that one listing, never the search.
  std::error_code procError;
  for (fs::directory_iterator process("/proc", procError), end; !procError && process != end;
       process.increment(procError)) {
    const std::string name = process->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code fdError;  // another user's process, or one that has ended
    for (fs::directory_iterator fd(process->path() / "fd", fdError); !fdError && fd != end;
         fd.increment(fdError)) {
      std::error_code linkError;
      const std::string target = fs::read_symlink(fd->path(), linkError).string();
      if (linkError || target.rfind("socket:[", 0) != 0) continue;
      if (inodes.count(target.substr(8, target.size() - 9)) != 0)
        return PortHolder{std::stoi(name), commandOf(process->path())};
    }
  }
  return std::nullopt;
}

}  // namespace corvaly::demo
