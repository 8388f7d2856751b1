#!/usr/bin/env bash
# A stand-in browser for scripted runs: opens the sign-in page it is given,
# fills in the form ($CLOUD_ACCOUNT, $CLOUD_PASSWORD, $CLOUD_ACTION = create
# or signin) and follows the redirect back to the game, as a player would.
set -euo pipefail
url="$1"
jar="$(mktemp)"
trap 'rm -f "$jar"' EXIT
page="$(curl -s -c "$jar" "$url")"
field() { printf '%s' "$page" | grep -o "name=\"$1\" value=\"[^\"]*\"" | head -1 | sed 's/.*value="\([^"]*\)"/\1/'; }
origin="$(printf '%s' "$url" | sed -E 's#^(https?://[^/]+).*#\1#')"
curl -s -b "$jar" -o /dev/null -L \
  --data-urlencode "request=$(field request)" --data-urlencode "csrf=$(field csrf)" \
  --data-urlencode "action=${CLOUD_ACTION:-signin}" --data-urlencode "name=${CLOUD_ACCOUNT}" \
  --data-urlencode "password=${CLOUD_PASSWORD}" "$origin/oauth/authorize"
