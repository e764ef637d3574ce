#!/bin/sh
# A stand-in for the coding-agent program. FAKE_CLAUDE_MODE chooses what it does; FAKE_CLAUDE_LOG,
# when set, is a folder where it leaves its arguments, its input and its process ids.
mode="${FAKE_CLAUDE_MODE:-ok}"
log="${FAKE_CLAUDE_LOG:-}"
input="$(cat)"
if [ -n "$log" ]; then
  mkdir -p "$log"
  printf '%s\n' "$@" > "$log/args"
  printf '%s' "$input" > "$log/stdin"
  pwd > "$log/cwd"
  echo $$ > "$log/pid"
  env > "$log/env"
  echo run >> "$log/runs"
fi
case "$mode" in
  ok)
    printf '{"type":"result","subtype":"success","is_error":false,"duration_ms":8300,"result":"Ciao dal piano finto.\\n\\n[AFF: neutral]","total_cost_usd":0.0027,"usage":{"input_tokens":2,"cache_creation_input_tokens":10697,"cache_read_input_tokens":544,"output_tokens":913,"output_tokens_details":{"thinking_tokens":828}}}\n' ;;
  error)
    printf '{"type":"result","subtype":"error_max_turns","is_error":true,"duration_ms":10,"usage":{"output_tokens":3}}\n' ;;
  plain)
    printf 'Please run /login to continue\n' ;;
  warning)
    printf 'Warning: foo\n{"type":"result","is_error":false,"result":"x"}\n' ;;
  fail)
    echo "boom" >&2; exit 2 ;;
  big)
    head -c 6000000 /dev/zero | tr '\0' a ;;
  hang)
    # Ignores the polite request and leaves a grandchild behind, as a stuck program would.
    trap '' TERM
    sleep 60 &
    [ -n "$log" ] && echo $! > "$log/grandchild"
    while :; do sleep 1; done ;;
esac
