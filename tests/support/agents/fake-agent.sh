#!/bin/sh
# A stand-in for the worker's coding-agent programs. Installed under the names claude, gemini and
# agy (and node), it behaves as the program it is named after. FAKE_AGENT_MODE picks what a job
# does (or the file "mode" in FAKE_AGENT_LOG); FAKE_AGENT_LOG, when set, is a folder where every run leaves its arguments (one per line),
# its working folder and its process ids (jobs only).
#   ok        write a file the prompt names (else risultato.md) in the working folder and answer
#   question  answer with a question, write nothing
#   long      answer with a 600-character paragraph, write nothing
#   silent    leave a silent grandchild behind and never write anything
#   stall     write one event, then stay silent for good
#   detach    leave a background process behind and end normally
#   fail      end with an error and no answer, write nothing
#   hugeline  one output line of FAKE_AGENT_BYTES bytes (100 MB by default), then the answer
#   chatty    FAKE_AGENT_BYTES bytes (100 MB by default) of short event lines, then the answer
#   escape    start a grandchild in a session of its own (setsid), then answer and end
#   escape-stay  the same grandchild, then stay up without a word
#   refuse    (agy) refuse any --model with the program's own error text
#   nologin   (agy) `agy models` fails as without a login
#   login     (agy -p ok in a terminal) print the authorization address, read the code, write
#             ~/.gemini/oauth_creds.json
# FAKE_AGENT_DELAY, when set, is how many seconds a job takes before it answers.
# A file "hold" in the log folder holds every job that starts while it is there until the test
# removes it, so a test can type lines while a job surely still runs, however fast the machine.
name="$(basename "$0")"
mode="${FAKE_AGENT_MODE:-ok}"
log="${FAKE_AGENT_LOG:-}"
# A test can change the mode of the next runs while the pet is up: a file "mode" in the log folder.
[ -n "$log" ] && [ -s "$log/mode" ] && mode="$(cat "$log/mode")"

[ -n "$log" ] && mkdir -p "$log" && echo "$name $1" >> "$log/questions"
case "$name:$1" in
  node:*) echo "v20.0.0"; exit 0 ;;
  claude:--version) echo "2.1.295 (Claude Code)"; exit 0 ;;
  claude:auth) echo '{"loggedIn": true, "authMethod": "claude.ai"}'; exit 0 ;;
  agy:models)
    if [ "$mode" = nologin ]; then echo "Error: not logged in" >&2; exit 1; fi
    echo "Fetching available models..."
    printf 'gemini-3.8-flash-medium\tGemini 3.8 Flash (Medium)\n'
    printf 'claude-sonnet-5-5-high\tClaude Sonnet 5.5 (High)\n'
    exit 0 ;;
esac

# Only jobs are logged, not the version, login and model-list questions.
if [ -n "$log" ]; then
  mkdir -p "$log"
  n=$(($(cat "$log/count" 2>/dev/null || echo 0) + 1))
  echo "$n" > "$log/count"
  printf '%s\n' "$@" > "$log/args.$n"
  pwd > "$log/cwd.$n"
  echo $$ > "$log/pid.$n"
fi
[ -n "${FAKE_AGENT_DELAY:-}" ] && sleep "$FAKE_AGENT_DELAY"
if [ -n "$log" ]; then while [ -e "$log/hold" ]; do sleep 0.05; done; fi
prompt=""; model=""; resume=""
while [ $# -gt 0 ]; do
  case "$1" in
    -p) prompt="$2"; shift ;;
    --model) model="$2"; shift ;;
    --resume|--conversation) resume="$2"; shift ;;
  esac
  shift
done

if [ "$name" = agy ] && [ "$mode" = login ]; then
  # The program's own login in a terminal: the address (followed by a colour code), the code read
  # from the terminal, then the credential file; it stays up afterwards, as agy may.
  printf 'Open this URL: https://accounts.google.com/o/oauth2/auth?client_id=fake&redirect_uri=urn%%3Aietf&scope=email\033[0m\r\n'
  printf 'Enter the authorization code: '
  IFS= read -r code
  sleep 300 &
  [ -n "$log" ] && echo $! > "$log/grandchild"
  mkdir -p "$HOME/.gemini"
  printf '{"refresh_token":"%s"}' "$(printf '%s' "$code" | tr -d '\r')" > "$HOME/.gemini/oauth_creds.json"
  exec sleep 300
fi
if [ "$mode" = silent ]; then
  sleep 300 &
  [ -n "$log" ] && echo $! > "$log/grandchild"
  exec sleep 300
fi
if [ "$mode" = fail ]; then
  echo "Error: something broke" >&2
  exit 3
fi
if [ "$name" = agy ] && [ "$mode" = refuse ] && [ -n "$model" ]; then
  echo "Error: invalid model selection (--model \"$model\" --effort \"\"): model $model is not recognized as a known model or custom model in settings" >&2
  exit 1
fi

file="$(printf '%s' "$prompt" | grep -o '[A-Za-z0-9_-]*\.\(txt\|md\|html\)' | tail -n 1)"
[ -n "$file" ] || file="risultato.md"
sid="${resume:-sess-$$}"
answer="Fatto: ho scritto $file."
case "$mode" in
  ok) printf 'ciao da tarbik worker\n' > "$file" ;;
  detach)
    sleep 300 >/dev/null 2>&1 &
    [ -n "$log" ] && echo $! > "$log/grandchild" ;;
  question) answer="Quale formato preferisci, markdown o html?" ;;
  long) answer="$(printf 'Il caffè arrivò in Europa nel Seicento attraverso Venezia. %.0s' 1 2 3 4 5 6 7 8 9 10)" ;;
esac

if [ "$name" = agy ]; then
  mkdir -p "$HOME/.gemini/antigravity-cli/brain/conv-$sid"
  printf '%s\n' "$answer"
  exit 0
fi
printf '{"type":"system","subtype":"init","session_id":"%s"}\n' "$sid"
if [ "$mode" = stall ]; then
  exec sleep 300
fi
bytes="${FAKE_AGENT_BYTES:-104857600}"
case "$mode" in
  hugeline) head -c "$bytes" /dev/zero | tr '\0' 'x'; printf '\n' ;;
  chatty) yes '{"type":"stream_event","event":{"type":"content_block_delta","delta":{"text":"bla"}}}' | head -c "$bytes"
          printf '\n' ;;
  escape|escape-stay)
    setsid sleep 1000 >/dev/null 2>&1 < /dev/null &
    [ -n "$log" ] && echo $! > "$log/grandchild"
    # setsid has put it in a session of its own once it runs sleep.
    while [ "$(ps -o sid= -p $! 2>/dev/null | tr -d ' ')" = "$(ps -o sid= -p $$ | tr -d ' ')" ]; do sleep 0.05; done
    [ "$mode" = escape-stay ] && exec sleep 300 ;;
esac
printf '{"type":"assistant","session_id":"%s","message":{"content":[{"type":"text","text":"al lavoro"},{"type":"tool_use","name":"Write"}]}}\n' "$sid"
printf '{"type":"result","subtype":"success","session_id":"%s","result":"%s"}\n' "$sid" "$answer"
