# bash completion for velmora-cli: commands, options, cameras, ports,
# formats, settings, and native files for convert and info.

_velmora_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="detect status list get thumbs convert info delete take config firmware"
    local options="-c --camera -p --port -q --quiet --json --trace --help"
    local output="-o --output -f --format --quality -n --name --index --overwrite --skip-existing
                  --grey --rotate"
    local importing="--new --hook --progress"
    COMPREPLY=()

    case $prev in
        -c | --camera)
            mapfile -t COMPREPLY < <(compgen -W "tarq zolk wemb auto" -- "$cur")
            return ;;
        -p | --port)
            local devices
            devices=$(compgen -G '/dev/ttyS[0-9]*'; compgen -G '/dev/ttyUSB*'; compgen -G '/dev/ttyACM*')
            mapfile -t COMPREPLY < <(compgen -W "auto COM1 COM2 COM3 COM4 sim: $devices" -- "$cur")
            [ "${COMPREPLY[0]-}" = sim: ] && compopt -o nospace 2>/dev/null
            return ;;
        -f | --format)
            # A comma list: complete the last item.
            local head="" tail=$cur
            case $cur in *,*) head=${cur%,*},; tail=${cur##*,} ;; esac
            mapfile -t COMPREPLY < <(compgen -P "$head" -W "bmp bmp26 png jpg qpx dng" -- "$tail")
            return ;;
        --rotate)
            mapfile -t COMPREPLY < <(compgen -W "0 1 2 3 auto" -- "$cur")
            return ;;
        --progress)
            mapfile -t COMPREPLY < <(compgen -W "auto json" -- "$cur")
            return ;;
        --hook)
            mapfile -t COMPREPLY < <(compgen -c -- "$cur")
            return ;;
        -o | --output)
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return ;;
        --trace)
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return ;;
        -n | --name | --index | -j | --jobs | --quality)
            return ;;
    esac

    # The command is the first word that is neither an option nor its value.
    local i command=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -c | --camera | -p | --port | --trace | -o | --output | -f | --format | -n | --name | \
                --index | --rotate | -j | --jobs | --quality | --hook | --progress) ((i++)) ;;
            -*) ;;
            *) command=${COMP_WORDS[i]}; break ;;
        esac
    done

    if [ -z "$command" ]; then
        mapfile -t COMPREPLY < <(compgen -W "$commands $options" -- "$cur")
        return
    fi
    case $cur in -*)
        case $command in
            get) mapfile -t COMPREPLY < <(compgen -W "$output $importing --thumbs --delete" -- "$cur") ;;
            thumbs) mapfile -t COMPREPLY < <(compgen -W "$output $importing" -- "$cur") ;;
            convert) mapfile -t COMPREPLY < <(compgen -W "$output -j --jobs" -- "$cur") ;;
            firmware) mapfile -t COMPREPLY < <(compgen -W "--yes" -- "$cur") ;;
        esac
        return ;;
    esac
    case $command in
        get | thumbs)
            mapfile -t COMPREPLY < <(compgen -W "all" -- "$cur") ;;
        delete)
            mapfile -t COMPREPLY < <(compgen -W "all memory card" -- "$cur") ;;
        config)
            mapfile -t COMPREPLY < <(compgen -W "clock= owner= id= quality= flash= zoom= exposure=
                aperture= self-timer=" -- "$cur")
            compopt -o nospace 2>/dev/null ;;
        convert | info)
            # Native picture files, and folders on the way to them.
            mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.[Qq][Pp][Xx]' -- "$cur")
            compopt -o filenames 2>/dev/null ;;
        firmware)
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            compopt -o filenames 2>/dev/null ;;
    esac
}
complete -F _velmora_cli velmora-cli
