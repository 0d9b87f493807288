# Shared by tools/play and tools/leaderboard (sourced from the repository's top folder): the game's
# leaderboard settings and a local leaderboard service.

# A string of the "leaderboards" section of the configuration: leaderboard_setting webURL
leaderboard_setting() {
  sed -n '/"leaderboards"[[:space:]]*:/,/}/p' resources/Data/Data.json |
    grep -o "\"$1\"[[:space:]]*:[[:space:]]*\"[^\"]*\"" | head -n 1 | sed 's/^.*:[[:space:]]*"\(.*\)"$/\1/'
}

# The player's data folder, by the same rule as the game's.
leaderboard_data_folder() {
  local base="${XDG_DATA_HOME:-}"
  [[ "$base" == /* ]] || base="$HOME/.local/share"
  echo "$base/velmora"
}

# Sets url_scheme, url_host and url_port from an http:// or https:// address.
leaderboard_parse_url() {
  local rest="${1#*://}"
  url_scheme="${1%%://*}"
  rest="${rest%%/*}"
  url_host="${rest%:*}"
  url_port="${rest##*:}"
  if [ "$url_host" = "$rest" ]; then
    url_port=$([ "$url_scheme" = https ] && echo 443 || echo 80)
  fi
}

# Whether something accepts connections at HOST PORT (2 s at most).
leaderboard_answers() {
  timeout 2 bash -c "exec 3<>/dev/tcp/$1/$2" 2>/dev/null
}

# The service's arguments for the game's own board on 127.0.0.1:PORT, its file in the data folder.
leaderboard_local_args() {
  local data
  data="$(leaderboard_data_folder)"
  mkdir -p "$data"
  echo "--listen 127.0.0.1:$1 --db $data/leaderboard.db" \
    "--board $(leaderboard_setting publicCode):$(leaderboard_setting privateCode)"
}
