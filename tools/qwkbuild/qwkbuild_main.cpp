// qwkbuild: builds a QWK or REP packet from a text description.
//   qwkbuild DESCRIPTION PACKET      a ZIP archive (PACKET is replaced)
//   qwkbuild --dir DESCRIPTION DIR   the loose files in DIR
#include <cstdio>
#include <string_view>

#include "packet_builder.h"

int main(int argc, char** argv) {
  bool loose = argc == 4 && std::string_view(argv[1]) == "--dir";
  if (argc != 3 && !loose) {
    std::fprintf(stderr, "usage: qwkbuild [--dir] DESCRIPTION OUTPUT\n");
    return 2;
  }
  const char* descriptionPath = argv[loose ? 2 : 1];
  const char* output = argv[loose ? 3 : 2];
  tw::packet::ParseResult parsed = tw::packet::ReadPacketDescription(descriptionPath);
  if (!parsed.ok) {
    std::fprintf(stderr, "qwkbuild: %s: %s\n", descriptionPath, parsed.error.c_str());
    return 1;
  }
  tw::packet::BuildResult built = loose ? tw::packet::WritePacketFiles(parsed.description, output)
                                        : tw::packet::BuildPacket(parsed.description, output);
  if (!built.ok) {
    std::fprintf(stderr, "qwkbuild: %s\n", built.error.c_str());
    return 1;
  }
  std::printf("%s: %lld messages, %zu files\n", output, static_cast<long long>(built.messageCount),
              built.files.size());
  return 0;
}
