#include "app/app.h"

#include <new>
#include <system_error>
#include <utility>

#include "app/error_trap.h"
#include "app/open_packet.h"
#include "app/packet_list.h"
#include "app/start_up.h"
#include "files/dos_error.h"
#include "terminal/terminal_memory.h"
#include "text/strings.h"

namespace tw {

namespace {

// The program's error number for an exception of another type.
int ErrorNumberOf(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return kOutOfMemory;
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    const int value = system->code().value();
    if (system->code().category() == std::generic_category() || system->code().category() == std::system_category())
      return DosErrorFromErrno(value);
  }
  return kDeviceIoError;
}

}  // namespace

std::string ProgramCommandLine(std::string_view raw) {
  std::size_t start = raw.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : AsciiUpperCopy(raw.substr(start));
}

App::App(Console& console, DosFiles& dosFiles, CommandScreen& commandScreen, StartOptions options)
    : con(console),
      files(dosFiles),
      commands(commandScreen),
      commandLine(ProgramCommandLine(options.commandLine)),
      homeVariable(std::move(options.homeVariable)) {}

int App::Run() {
  try {
    return RunScreens();
  } catch (const ProgramStop& stop) {
    // Whatever was under way is dropped, as after a fatal error; the read
    // state and the replies are saved and the work directory goes. Nothing
    // waits for the user: the terminal may be gone.
    SaveAndLeavePacket(*this);
    con.StatusClock(25, 69, 0, 0);
    return stop.ExitStatus();
  }
}

int App::RunScreens() {
  Next next = Next::Restart;
  for (;;) {
    // The error trap: every error raised below lands here.
    try {
      switch (next) {
        case Next::Restart:
          next = StartUp(*this);
          break;
        case Next::PacketList:
          next = ShowPacketList(*this);
          break;
        case Next::OpenPacket:
          next = OpenPacket(*this, state.packetFileName, state.packetItem);
          break;
        case Next::End:
          return exitStatus;
      }
    } catch (const ProgramError& error) {
      next = ErrorTrap(*this, error);
    } catch (const ProgramStop&) {
      throw;  // Run saves the packet and ends with the signal's status
    } catch (const ScriptExhausted&) {
      throw;  // a scripted run without a terminal ran out of keys: no error
    } catch (const std::exception& error) {
      // Not the program's own error type (a library's, the standard
      // streams'): the trap must still store the replies and the read state.
      next = ErrorTrap(*this, ProgramError(ErrorNumberOf(error), error.what()));
    }
  }
}

}  // namespace tw
