// protocol-show: decodes a protocol file with the installation's passphrase.
#include <cstdio>

#include "common/cli.h"
#include "common/commands.h"
#include "common/protocol_file.h"
#include "common/store_text.h"

namespace kvizor::tool {

int RunProtocolShow(const Arguments& argv) {
  const Args args(
      argv, {.switches = {"json", "show-password"}, .min_positional = 1, .max_positional = 1});
  const std::string& path = args.Positional()[0];
  TManual store;
  ReadProtocolFile(path, store);
  // Whoever collects protocol files would otherwise learn the bank's
  // password from every one of them.
  if (!args.Has("show-password") && !store.ReadString("Test", "PassWord", "").empty())
    store.WriteString("Test", "PassWord", "********");
  const std::string text = args.Has("json") ? StoreAsJson(store) + "\n" : StoreAsText(store);
  std::fputs(text.c_str(), stdout);
  return 0;
}

}  // namespace kvizor::tool
