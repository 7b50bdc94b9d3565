#pragma once
// The preference store: integers, floats and strings by key, kept across runs.
//
// Reading a key stored with another type gives the default. A write replaces
// the value and its type and is committed to the file before the call
// returns, so it survives a crash of the game (not always a power cut: see
// Transaction). Reads are served from memory. Call it from the game's thread
// only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Prefs {
public:
    using Stored = std::variant<std::int32_t, float, std::string>;

    static std::int32_t GetInt(std::string_view key, std::int32_t def = 0);
    static float GetFloat(std::string_view key, float def = 0.0f);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // The stored value with its type, or nothing when the key is absent.
    static std::optional<Stored> Get(std::string_view key);

    // One player action's writes, saved together: a purchase takes the
    // price and gives the creature in one commit, so a crash at any moment
    // leaves all of it or none of it.
    //
    //     engine::Prefs::Transaction action;
    //     data.SetGold(data.GetGold() - price);
    //     data.SetPurchasedItemList(owned);
    //   } // both are on the disk here
    //
    // Writes inside the scope change what every read returns at once; they
    // reach the file together when the outermost scope ends (a scope opened
    // inside another joins it). That commit is synced to the disk before the
    // scope's end returns, so what the game shows next survives a power cut
    // too. Writes outside any scope are committed one by one and survive a
    // crash of the game; the last of them may be lost in a power cut.
    //
    // A scope left by an exception (its own or a joined one's) undoes every
    // write of the transaction, in memory too. A commit that fails (a full
    // disk) keeps the values in memory, as a single write does, and they
    // are saved together with a later commit that succeeds.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        int exceptions_;  // in flight when the scope began
    };

    // How Open went.
    enum class Opened {
        Saving,      // every write reaches the file
        MemoryOnly,  // the file cannot be written: changes are kept in memory for the run
        InUse,       // another program kept the file locked for the whole wait
    };

    // Opens (or creates) the store in DIR. Until Open is called the store is
    // in memory only. Reopening closes the previous store.
    //
    // The store is the file prefs.sqlite in DIR (DIR is created when
    // missing). Open replaces what is in memory with what that file holds. A
    // file that is damaged or not a preference database is moved aside under
    // a timestamped name (with its -wal and -shm files) and the store starts
    // empty; a directory or file that cannot be written is read if possible,
    // and changes are then kept in memory for the run. Each of these writes
    // one error line.
    //
    // Several copies of the game may open one data directory at once, a new
    // one too: each waits for the locks the others hold (a few seconds at
    // most) and all of them save. A file still locked after that wait
    // (another program holding a long transaction on it) gives InUse, with
    // its error line: a game should not start on it, since nothing it
    // changes would be saved.
    //
    // On a disk that is nearly full, the write-ahead log is copied back and
    // cut to nothing after every few commits, so it never takes the last
    // free space; a commit refused for lack of space does the same and is
    // tried once more. A write that still fails is kept in memory and saved
    // with the next commit that succeeds (or when the store closes).
    //
    // A write refused by a file-size limit (ulimit -f) is handled like one
    // on a full disk: Open has the process ignore SIGXFSZ, unless the
    // program handles that signal itself.
    static Opened Open(const std::string& dataDir);
    // Closes the file; the values stay readable and later writes stay in
    // memory. The writes of a transaction still open are committed first.
    // Changes that could not be saved are tried once more; those still not
    // saved are counted in one error line. Call it before fork() in a
    // process that has opened the store: the store runs a background thread.
    static void Close();

    // $XDG_DATA_HOME/wildfang, else $HOME/.local/share/wildfang.
    static std::string DefaultDataDir();
};

}  // namespace engine
