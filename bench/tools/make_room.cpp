// kvizor-make-room BANK.tst PASSWORD FOLDER COUNT [SEED]: a folder of
// finished sessions of a bank, for the report and watch benchmarks and the
// README's report screenshot.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "room_sessions.h"

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    std::fputs("usage: kvizor-make-room BANK.tst PASSWORD FOLDER COUNT [SEED]\n", stderr);
    return 2;
  }
  kvizor::TBank bank;
  if (!bank.Load(argv[1], argv[2]) || bank.Subject == 0) {
    std::fprintf(stderr, "cannot open %s with that password\n", argv[1]);
    return 1;
  }
  try {
    kvizor::bench::WriteRoomSessions(bank, argv[3], std::atoi(argv[4]),
                                     argc == 6 ? std::strtoul(argv[5], nullptr, 10) : 20261215);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
